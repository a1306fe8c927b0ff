/*
 * Swaps descriptor 2 for a temporary file and back, and measures level and pitch in sample
 * buffers. text() puts the descriptor back before it reads the file, while sofar() reads with the
 * swap still in place.
 */
#include "PluginTestSupport.h"
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>

namespace mivodaw::test
{
StderrCapture::StderrCapture()
{
    std::fflush (stderr);
    file = makeTempFolder ("stderr").getChildFile ("err.txt");
    savedFd = ::dup (2);
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2 (fd, 2);
    ::close (fd);
}

StderrCapture::~StderrCapture() { restore(); }

void StderrCapture::restore()
{
    // Both text() and the destructor come here; a second pass would use a savedFd already closed.
    if (restored)
        return;
    std::fflush (stderr);
    ::dup2 (savedFd, 2);
    ::close (savedFd);
    restored = true;
}

std::string StderrCapture::sofar()
{
    std::fflush (stderr);
    return file.loadFileAsString().toStdString();
}

std::string StderrCapture::text()
{
    restore();
    return file.loadFileAsString().toStdString();
}

float rmsOf (const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    return b.getRMSLevel (channel, start, length);
}

float peakOf (const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    return b.getMagnitude (channel, start, length);
}

double zeroCrossingHz (const float* data, int length, double sampleRate)
{
    int first = -1, last = -1, count = 0;
    double firstPos = 0.0, lastPos = 0.0;
    for (int i = 1; i < length; ++i)
        if (data[i - 1] < 0.0f && data[i] >= 0.0f)
        {
            // Linear interpolation: samples -0.25 then 0.75 put the crossing 0.25 past i - 1.
            const double frac = data[i - 1] / (data[i - 1] - data[i]);
            const double pos = (i - 1) + frac;
            if (first < 0) { first = i; firstPos = pos; }
            else { ++count; last = i; lastPos = pos; }
        }
    if (count < 1 || last < 0)
        return 0.0;
    // count holds whole periods, as the first crossing only sets firstPos: three crossings 100
    // samples apart at 44100 Hz give 2 * 44100 / 200 = 441.
    return count * sampleRate / (lastPos - firstPos);
}
} // namespace mivodaw::test
