#pragma once
// MainComponent::bindHook: fills one panel hook and lists it in hookBindings
// with a way to call it with neutral arguments (false while unbound). For the
// files that bind hooks.
#include "mainwindow/MainComponent.h"

template <typename Hook, typename Closure, typename... Neutral>
void MainComponent::bindHook (const char* hook, const char* operation, Hook& slot, Closure&& closure, Neutral... neutral)
{
    slot = std::forward<Closure> (closure);
    hookBindings.push_back ({ hook, operation, [&slot, neutral...]
                              {
                                  if (! slot)
                                      return false;
                                  slot (neutral...);
                                  return true;
                              } });
}
