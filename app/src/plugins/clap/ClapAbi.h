/*
 * Declares the records and function tables that the loader and a bundle share in memory. The path
 * runs from the clap_entry symbol to clap_plugin_entry, through get_factory to
 * clap_plugin_factory, and from create_plugin to a clap_plugin, whose process call takes one
 * clap_process per block. Field order, widths and padding are the contract with separately built
 * binaries, so the checks at the end stop the build when a checked record changes size.
 */
#pragma once
// The part of the CLAP plug-in ABI (interface version 1.2) that the program's
// loader uses: the bundle entry, the plug-in factory, the host and plug-in
// records, and one block of stereo audio processing with empty event lists.
// Plain C layout; every function pointer uses the platform's C convention.
#include <cstdint>

namespace mivodaw::clapabi
{
extern "C" {

struct clap_version
{
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t revision;
};

inline constexpr clap_version hostInterfaceVersion { 1, 2, 9 };
inline constexpr const char* pluginFactoryId = "clap.plugin-factory";
// The symbol names a clap_plugin_entry object, not a function, so its address is used as a pointer
// to that record.
inline constexpr const char* entrySymbol = "clap_entry";

// Four bytes of padding follow the 12-byte version, so the size is 12 + 4 + 3 x 8 = 40.
struct clap_plugin_entry
{
    clap_version clap_version;
    bool (*init) (const char* plugin_path);
    void (*deinit)();
    // Untyped because the id decides what comes back: for pluginFactoryId the pointer is read as a
    // clap_plugin_factory.
    const void* (*get_factory) (const char* factory_id);
};

struct clap_plugin_descriptor
{
    clap_version clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features; // null-terminated
};

struct clap_host
{
    clap_version clap_version;
    // The callbacks below receive only the clap_host, so this pointer is how they reach the host's
    // own object.
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*get_extension) (const clap_host* host, const char* extension_id);
    void (*request_restart) (const clap_host* host);
    void (*request_process) (const clap_host* host);
    void (*request_callback) (const clap_host* host);
};

// Stands at the start of each event; size counts the whole event, header included, so a reader can
// step over types it does not know.
struct clap_event_header
{
    std::uint32_t size;
    std::uint32_t time;
    std::uint16_t space_id;
    std::uint16_t type;
    std::uint32_t flags;
};

struct clap_input_events
{
    void* ctx;
    std::uint32_t (*size) (const clap_input_events* list);
    const clap_event_header* (*get) (const clap_input_events* list, std::uint32_t index);
};

struct clap_output_events
{
    void* ctx;
    bool (*try_push) (const clap_output_events* list, const clap_event_header* event);
};

struct clap_audio_buffer
{
    // Both sample pointers lead to an array of channel pointers, channel_count long, not to
    // interleaved samples.
    float** data32;
    double** data64;
    std::uint32_t channel_count;
    std::uint32_t latency;
    std::uint64_t constant_mask;
};

struct clap_event_transport; // never passed: the host sends no transport

using clap_process_status = std::int32_t;
inline constexpr clap_process_status processError = 0;
inline constexpr clap_process_status processContinue = 1;
inline constexpr clap_process_status processContinueIfNotQuiet = 2;
inline constexpr clap_process_status processTail = 3;
inline constexpr clap_process_status processSleep = 4;

struct clap_process
{
    std::int64_t steady_time;
    // Four bytes of padding follow, putting the transport pointer at offset 16.
    std::uint32_t frames_count;
    const clap_event_transport* transport;
    const clap_audio_buffer* audio_inputs;
    clap_audio_buffer* audio_outputs;
    std::uint32_t audio_inputs_count;
    std::uint32_t audio_outputs_count;
    const clap_input_events* in_events;
    const clap_output_events* out_events;
};

struct clap_plugin
{
    const clap_plugin_descriptor* desc;
    void* plugin_data;
    // The calls nest around process: init, activate, start_processing, process, then
    // stop_processing, deactivate, destroy.
    bool (*init) (const clap_plugin* plugin);
    void (*destroy) (const clap_plugin* plugin);
    bool (*activate) (const clap_plugin* plugin, double sample_rate, std::uint32_t min_frames_count, std::uint32_t max_frames_count);
    void (*deactivate) (const clap_plugin* plugin);
    bool (*start_processing) (const clap_plugin* plugin);
    void (*stop_processing) (const clap_plugin* plugin);
    void (*reset) (const clap_plugin* plugin);
    clap_process_status (*process) (const clap_plugin* plugin, const clap_process* process);
    const void* (*get_extension) (const clap_plugin* plugin, const char* id);
    void (*on_main_thread) (const clap_plugin* plugin);
};

struct clap_plugin_factory
{
    std::uint32_t (*get_plugin_count) (const clap_plugin_factory* factory);
    const clap_plugin_descriptor* (*get_plugin_descriptor) (const clap_plugin_factory* factory, std::uint32_t index);
    const clap_plugin* (*create_plugin) (const clap_plugin_factory* factory, const clap_host* host, const char* plugin_id);
};

} // extern "C"

// The sizes below that include pointers assume eight-byte ones; clap_plugin is twelve pointers,
// hence 96.
static_assert (sizeof (clap_version) == 12);
static_assert (sizeof (clap_event_header) == 16);
static_assert (sizeof (clap_audio_buffer) == 32);
static_assert (sizeof (clap_process) == 64);
static_assert (sizeof (clap_plugin_entry) == 40);
static_assert (sizeof (clap_host) == 88);
static_assert (sizeof (clap_plugin) == 96);
} // namespace mivodaw::clapabi
