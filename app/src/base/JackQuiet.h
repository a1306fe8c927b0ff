#pragma once
// The JACK client library prints "Cannot connect to server ..." and "jack
// server is not running ..." to standard error whenever a program looks for
// a JACK server that is not there, which the audio device scan does at every
// start. Call this before devices are scanned: it keeps the library from
// starting a server and silences its messages. Opening a JACK device (the
// user's choice in the audio settings) installs the framework's own error
// handler again, so real JACK problems are still reported. Message thread;
// idempotent; does nothing where the library is not installed.
namespace mivodaw::base
{
void quietenJackProbe();
} // namespace mivodaw::base
