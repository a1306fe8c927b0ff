#pragma once
// A callable the window runs on every frame (a pulse duty, an engine-side
// step). It holds any callable as std::function does, but its call goes
// through an invoker the compiler marks hot: every owner's per-frame body
// lands in the program's hot text, beside the other owners', whichever
// folder builds it. A tick then reads a few pages of code instead of one page
// per owner, and after the 33 ms the frame sleeps between ticks, each page it
// reads is a cold page walk and a cold line. The functions the duties call
// on every tick carry [[gnu::hot]] for the same reason (the link keeps the hot
// text apart: app/CMakeLists.txt).
//
// Small callables (a few captured pointers) are stored in place; larger ones
// on the heap. Copyable when the callable is, as std::function. Calling an
// empty one is a fault (callers test it first).
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace mivodaw::base
{
template <class Signature>
class HotCall;

template <class R, class... Args>
class HotCall<R (Args...)>
{
public:
    HotCall() noexcept = default;
    HotCall (std::nullptr_t) noexcept {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<! std::is_same_v<D, HotCall> && std::is_invocable_r_v<R, D&, Args...>>>
    HotCall (F&& f)
    {
        if constexpr (std::is_constructible_v<bool, const D&>)
            if (! static_cast<bool> (f))
                return; // an empty std::function or a null pointer stays empty
        if constexpr (storedInPlace<D>)
            ::new (static_cast<void*> (space.bytes)) D (std::forward<F> (f));
        else
            space.heap = new D (std::forward<F> (f));
        invoker = &invoke<D>;
        manager = &manage<D>;
    }

    HotCall (const HotCall& other)
    {
        if (other.manager != nullptr)
        {
            other.manager (Op::copy, *this, const_cast<HotCall&> (other));
            invoker = other.invoker;
            manager = other.manager;
        }
    }

    HotCall (HotCall&& other) noexcept { takeFrom (other); }

    HotCall& operator= (const HotCall& other)
    {
        if (this != &other)
        {
            HotCall copy (other);
            reset();
            takeFrom (copy);
        }
        return *this;
    }

    HotCall& operator= (HotCall&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            takeFrom (other);
        }
        return *this;
    }

    ~HotCall() { reset(); }

    explicit operator bool() const noexcept { return invoker != nullptr; }

    R operator() (Args... args) const { return invoker (*this, std::forward<Args> (args)...); }

private:
    enum class Op { copy, move, destroy };

    union Space
    {
        void* heap;
        alignas (std::max_align_t) unsigned char bytes[4 * sizeof (void*)];
    };

    template <class D>
    static constexpr bool storedInPlace = sizeof (D) <= sizeof (Space) && alignof (D) <= alignof (std::max_align_t)
                                          && std::is_nothrow_move_constructible_v<D>;

    template <class D>
    static D* target (const HotCall& h) noexcept
    {
        if constexpr (storedInPlace<D>)
            return std::launder (reinterpret_cast<D*> (const_cast<unsigned char*> (h.space.bytes)));
        else
            return static_cast<D*> (h.space.heap);
    }

    template <class D>
    [[gnu::hot]] static R invoke (const HotCall& h, Args... args)
    {
        return (*target<D> (h)) (std::forward<Args> (args)...);
    }

    // copy: `self` (empty) gets a copy of `other`'s callable; move: `self`
    // (empty) takes it and `other` is left without one; destroy: `self`'s goes.
    template <class D>
    static void manage (Op op, HotCall& self, HotCall& other)
    {
        switch (op)
        {
            case Op::copy:
                if constexpr (storedInPlace<D>)
                    ::new (static_cast<void*> (self.space.bytes)) D (*target<D> (other));
                else
                    self.space.heap = new D (*target<D> (other));
                break;
            case Op::move:
                if constexpr (storedInPlace<D>)
                {
                    ::new (static_cast<void*> (self.space.bytes)) D (std::move (*target<D> (other)));
                    target<D> (other)->~D();
                }
                else
                {
                    self.space.heap = other.space.heap;
                    other.space.heap = nullptr;
                }
                break;
            case Op::destroy:
                if constexpr (storedInPlace<D>)
                    target<D> (self)->~D();
                else
                    delete target<D> (self);
                break;
        }
    }

    void takeFrom (HotCall& other) noexcept
    {
        if (other.manager == nullptr)
            return;
        other.manager (Op::move, *this, other);
        invoker = other.invoker;
        manager = other.manager;
        other.invoker = nullptr;
        other.manager = nullptr;
    }

    void reset() noexcept
    {
        if (manager != nullptr)
            manager (Op::destroy, *this, *this);
        invoker = nullptr;
        manager = nullptr;
    }

    Space space;
    R (*invoker) (const HotCall&, Args...) = nullptr;
    void (*manager) (Op, HotCall&, HotCall&) = nullptr;
};
} // namespace mivodaw::base
