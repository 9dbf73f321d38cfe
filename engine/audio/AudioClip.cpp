/*
 * Turns sound files or sample arrays into clips of interleaved float samples at the output rate.
 * LoadAudioClip reads the whole file and picks the WAV or Ogg path by its first four bytes; both
 * paths pass through ConvertToFloat and Finish. A failed read or decode ends in SilentClip, so
 * callers get a clip object without samples instead of null. MakeAudioClip joins the same route
 * for samples made in code and skips the conversion when rate and channel count already fit.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace vl {
namespace {

constexpr std::string_view kLogContext = "AudioClip";

std::string StemOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// The common failure exit. The clip keeps its name and path but has no samples, so IsSilent()
// holds and the mixer declines to start a voice for it.
AudioClipPtr SilentClip(const std::string& path, int outputRate, std::string_view reason) {
    Log::Write(LogLevel::Warning,
               "Couldn't load audio clip '" + path + "': " + std::string(reason) +
                   ". Playing it gives silence.",
               path);
    auto clip = std::make_shared<AudioClip>();
    clip->name = StemOf(path);
    clip->path = path;
    clip->sampleRate = outputRate;
    return clip;
}

// Converts interleaved audio of any SDL format to float at the output rate, keeping mono
// and stereo and mixing anything wider down to stereo. Answers nothing when SDL refuses.
std::optional<std::vector<float>> ConvertToFloat(const void* data, size_t bytes,
                                                 SDL_AudioFormat format, int channels, int rate,
                                                 int outputRate, int& outChannels,
                                                 std::string& error) {
    outChannels = channels > 2 ? 2 : channels;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS,
                           static_cast<Uint8>(outChannels), outputRate);
    if (stream == nullptr) {
        error = SDL_GetError();
        return std::nullopt;
    }
    std::vector<float> out;
    // The resampler holds back the last few hundred frames even after a flush; feed it
    // silence past the end and cut the result to the exact converted length.
    const size_t frameBytes =
        static_cast<size_t>(SDL_AUDIO_BITSIZE(format) / 8) * static_cast<size_t>(channels);
    const size_t frames = frameBytes > 0 ? bytes / frameBytes : 0;
    // Rounded to the nearest frame, in 64 bits because frames times rate outgrows 32: 1000 frames
    // at 44100 Hz become 1088 at 48000 Hz.
    const auto expected =
        static_cast<size_t>((static_cast<long long>(frames) * outputRate + rate / 2) / rate);
    // A tenth of a second plus 256 frames, so 4666 frames at 44100 Hz. Zero bytes are silence for
    // signed and float formats; unsigned formats rest at mid-scale, hence 0x80.
    const std::vector<Uint8> padding(
        frameBytes * static_cast<size_t>(rate / 10 + 256),
        format & SDL_AUDIO_MASK_SIGNED || SDL_AUDIO_ISFLOAT(format) ? 0 : 0x80);
    // The padding must follow the clip data, so that what the resampler holds back at the end is
    // silence and not the clip's tail.
    if (SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) != 0 ||
        SDL_AudioStreamPut(stream, padding.data(), static_cast<int>(padding.size())) != 0 ||
        SDL_AudioStreamFlush(stream) != 0) {
        error = SDL_GetError();
        SDL_FreeAudioStream(stream);
        return std::nullopt;
    }
    const int available = SDL_AudioStreamAvailable(stream);
    out.resize(static_cast<size_t>(available) / sizeof(float));
    const int got = SDL_AudioStreamGet(stream, out.data(), available);
    SDL_FreeAudioStream(stream);
    if (got < 0) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // Cuts off the converted padding; the smaller of the two counts is taken in case SDL delivered
    // less than expected.
    out.resize(std::min(static_cast<size_t>(got) / sizeof(float),
                        expected * static_cast<size_t>(outChannels)));
    // Keep whole frames only.
    out.resize(out.size() - out.size() % static_cast<size_t>(outChannels));
    return out;
}

// Derives frame count and length from the samples, which must hold whole frames with channels at
// least 1: 96000 stereo values at 48000 Hz are 48000 frames, 1 second.
AudioClipPtr Finish(std::string name, std::string path, std::vector<float> samples, int channels,
                    int outputRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->path = std::move(path);
    clip->channels = channels;
    clip->sampleRate = outputRate;
    clip->sampleCount = static_cast<long long>(samples.size()) / channels;
    clip->length = static_cast<double>(clip->sampleCount) / outputRate;
    clip->samples = std::move(samples);
    return clip;
}

// SDL parses the header and hands back raw PCM in a buffer of its own; the 1 passed to
// SDL_LoadWAV_RW makes it close the stream, also on failure.
AudioClipPtr LoadWav(const std::string& path, const std::string& bytes, int outputRate) {
    SDL_AudioSpec wavFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw || SDL_LoadWAV_RW(rw, 1, &wavFormat, &buffer, &length) == nullptr) {
        return SilentClip(path, outputRate, SDL_GetError());
    }
    int channels = 0;
    std::string error;
    auto samples = ConvertToFloat(buffer, length, wavFormat.format, wavFormat.channels,
                                  wavFormat.freq, outputRate, channels, error);
    // ConvertToFloat has copied what it needs, so the SDL buffer goes before the result is checked
    // and neither outcome leaks it.
    SDL_FreeWAV(buffer);
    if (!samples) return SilentClip(path, outputRate, error);
    return Finish(StemOf(path), path, std::move(*samples), channels, outputRate);
}

// Reading an Ogg stream from bytes already in memory.
struct MemoryStream {
    // Borrowed: the string has to outlive the OggVorbis_File that reads through it.
    const std::string* bytes;
    size_t at = 0;
};
// Follows fread: whole items are copied and counted. With 10 bytes left, size 4 and count 5, two
// items are delivered and 2 bytes remain.
size_t MemoryRead(void* out, size_t size, size_t count, void* source) {
    auto* m = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const size_t n = std::min(count, (m->bytes->size() - m->at) / size);
    std::memcpy(out, m->bytes->data() + m->at, n * size);
    m->at += n * size;
    return n;
}
// Rejects targets before the start or past the end, which keeps `at` within the string; the end
// itself is allowed. The sum is formed after the offset is known to fit.
int MemorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemoryStream*>(source);
    const auto size = static_cast<ogg_int64_t>(m->bytes->size());
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->at)
                                            : size;
    if (offset < -base || offset > size - base) return -1;
    m->at = static_cast<size_t>(base + offset);
    return 0;
}
long MemoryTell(void* source) {
    return static_cast<long>(static_cast<MemoryStream*>(source)->at);
}

// Decodes the whole stream to interleaved floats first, then converts in one go. Every return
// after a successful open comes after ov_clear, which frees the decoder's state.
AudioClipPtr LoadOgg(const std::string& path, const std::string& bytes, int outputRate) {
    OggVorbis_File file;
    MemoryStream stream{&bytes};
    // No close callback: the bytes belong to the caller.
    const ov_callbacks callbacks{MemoryRead, MemorySeek, nullptr, MemoryTell};
    const int opened = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks);
    if (opened != 0) {
        return SilentClip(path, outputRate,
                          "not a readable Ogg Vorbis stream (code " + std::to_string(opened) + ")");
    }
    const vorbis_info* info = ov_info(&file, -1);
    if (info == nullptr || info->channels < 1) {
        ov_clear(&file);
        return SilentClip(path, outputRate, "Ogg Vorbis stream without audio");
    }
    // Copied out because `info` points into the decoder, and both values are needed after
    // ov_clear.
    const int channels = info->channels;
    const int rate = static_cast<int>(info->rate);
    std::vector<float> interleaved;
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    if (total > 0) interleaved.reserve(static_cast<size_t>(total) * channels);
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames == 0) break;
        if (frames < 0) {
            // A hole in the data: vorbisfile reports it and carries on with the next page.
            if (frames == OV_HOLE) continue;
            ov_clear(&file);
            return SilentClip(path, outputRate,
                              "damaged Ogg Vorbis data (code " + std::to_string(frames) + ")");
        }
        // A chained stream may start a new section with another layout, which one interleaved
        // buffer with a fixed frame size can't hold.
        if (ov_info(&file, section)->channels != channels) {
            ov_clear(&file);
            return SilentClip(path, outputRate, "channel count changes within the stream");
        }
        for (long i = 0; i < frames; ++i) {
            // vorbisfile gives one array per channel; stereo frames are stored as left 0, right 0,
            // left 1, right 1.
            for (int c = 0; c < channels; ++c) interleaved.push_back(pcm[c][i]);
        }
    }
    ov_clear(&file);
    if (interleaved.empty()) return SilentClip(path, outputRate, "no samples");
    int outChannels = 0;
    std::string error;
    auto samples = ConvertToFloat(interleaved.data(), interleaved.size() * sizeof(float),
                                  AUDIO_F32SYS, channels, rate, outputRate, outChannels, error);
    if (!samples) return SilentClip(path, outputRate, error);
    return Finish(StemOf(path), path, std::move(*samples), outChannels, outputRate);
}

}  // namespace

AudioClipPtr LoadAudioClip(const std::string& path, int outputRate) {
    // Through the shared reader: regular files only, size-capped, then decoded from memory.
    std::string bytes;
    if (!ReadFile(path, bytes, kSceneFileLimit))
        return SilentClip(path, outputRate, "file not found or not readable");
    if (bytes.size() < 4) return SilentClip(path, outputRate, "file too short");
    const std::string_view head(bytes.data(), 4);
    if (head == "RIFF" || head == "RIFX") return LoadWav(path, bytes, outputRate);
    if (head == "OggS") return LoadOgg(path, bytes, outputRate);
    return SilentClip(path, outputRate, "neither a WAV nor an Ogg Vorbis file");
}

AudioClipPtr MakeAudioClip(std::string name, std::vector<float> samples, int channels,
                           int sourceRate, int outputRate) {
    if (channels < 1 || sourceRate <= 0) {
        Log::Write(LogLevel::Warning, "Audio clip '" + name + "' has no valid format; silent.",
                   kLogContext);
        samples.clear();
        channels = 1;
    }
    if (!samples.empty() && (sourceRate != outputRate || channels > 2)) {
        int outChannels = 0;
        std::string error;
        auto converted =
            ConvertToFloat(samples.data(), samples.size() * sizeof(float), AUDIO_F32SYS, channels,
                           sourceRate, outputRate, outChannels, error);
        if (!converted) {
            Log::Write(LogLevel::Warning,
                       "Audio clip '" + name + "' couldn't be resampled: " + error, kLogContext);
            // Goes on with no samples; outChannels was set before SDL was asked, so the modulo and
            // division below still have a divisor of at least 1.
            converted.emplace();
        }
        samples = std::move(*converted);
        channels = outChannels;
    }
    // Drops an incomplete last frame: 5 stereo values become 4.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    return Finish(std::move(name), {}, std::move(samples), channels, outputRate);
}

float DecibelsToGain(float decibels) {
    if (!(decibels > kSilenceDecibels)) return 0.0f;  // also NaN
    return std::pow(10.0f, decibels / 20.0f);
}

float GainToDecibels(float gain) {
    // The logarithm of 0 is minus infinity; the floor keeps the result finite, and the negated
    // test sends NaN here too.
    if (!(gain > 0.0f)) return -144.0f;
    return 20.0f * std::log10(gain);
}

}  // namespace vl
