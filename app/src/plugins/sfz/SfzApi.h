#pragma once
// The SFZ player's C-style interface: create a synth, load an .sfz file, send
// events with a delay in frames from the start of the next rendered block,
// render stereo pairs. Loading reads and decodes every sample (allocates,
// blocks): never on the audio thread. Events and rendering allocate nothing.
namespace mivodaw::sfz
{
struct Synth;

enum ProcessMode
{
    SFZ_PROCESS_LIVE = 0,
    SFZ_PROCESS_FREEWHEELING = 1,
};

Synth* sfz_create_synth();
void sfz_free (Synth* synth);

// Reads the file and every sample it names; false when the file cannot be read.
bool sfz_load_file (Synth* synth, const char* path);

void sfz_set_sample_rate (Synth* synth, float sampleRate);
void sfz_set_samples_per_block (Synth* synth, int samplesPerBlock);
void sfz_set_num_voices (Synth* synth, int numVoices); // 1..512
int sfz_get_num_voices (Synth* synth);
// Interpolation per mode: 0-1 linear, 2 cubic, 3-10 windowed sinc.
void sfz_set_sample_quality (Synth* synth, ProcessMode mode, int quality);
int sfz_get_sample_quality (Synth* synth, ProcessMode mode);
void sfz_enable_freewheeling (Synth* synth);
void sfz_disable_freewheeling (Synth* synth);
bool sfz_is_freewheeling (Synth* synth);

void sfz_send_hd_note_on (Synth* synth, int delay, int noteNumber, float velocity);
void sfz_send_note_off (Synth* synth, int delay, int noteNumber, int velocity);
void sfz_send_cc (Synth* synth, int delay, int ccNumber, int ccValue);
void sfz_send_hdcc (Synth* synth, int delay, int ccNumber, float normalizedValue);
void sfz_send_pitch_wheel (Synth* synth, int delay, int pitch); // -8192..8191
void sfz_send_channel_aftertouch (Synth* synth, int delay, int value);
void sfz_send_poly_aftertouch (Synth* synth, int delay, int noteNumber, int value);
void sfz_all_sound_off (Synth* synth);
// The MIDI channel (1..16) of the events that follow, for regions' lochan and
// hichan; 1 until sent.
void sfz_set_midi_channel (Synth* synth, int delay, int channel);
// The seed of the random numbers behind lorand/hirand and offset_random; the
// same seed gives the same choices.
void sfz_set_random_seed (Synth* synth, unsigned seed);

// Renders num_frames into num_channels buffers (stereo pairs; region "output"
// n goes to channels 2n and 2n + 1 when present, else to the first pair). The
// buffers are overwritten.
void sfz_render_block (Synth* synth, float** buffers, int numChannels, int numFrames);

// Diagnostics.
int sfz_get_num_regions (Synth* synth);
int sfz_get_num_active_voices (Synth* synth);
int sfz_get_num_preloaded_samples (Synth* synth);
int sfz_get_unknown_opcode_count (Synth* synth);
int sfz_get_missing_sample_count (Synth* synth);
double sfz_get_cc_value (Synth* synth, int ccNumber); // 0..1
} // namespace mivodaw::sfz
