// Mixing cost of a busy scene, reported as the share of one core the audio thread needs
// (time to mix one second of output / one second), and the cost of the game thread's
// calls into the mixer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

vl::AudioClipPtr Tone(float frequency, double seconds, int channels) {
    const int rate = 48000;
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        const float s = 0.2f * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency *
                                                           static_cast<double>(i) / rate));
        for (int c = 0; c < channels; ++c) samples[i * static_cast<size_t>(channels) + c] = s;
    }
    return vl::MakeAudioClip("Tone", std::move(samples), channels, rate, rate);
}

// 64 looping voices, half of them positional around the listener, spread over every group,
// with both cut-off filters in the middle of their range and pitches off 1 (so every voice
// interpolates).
void SetUpBusyScene(vl::AudioMixer& mixer) {
    mixer.LoadMixerFile(std::string(VL_CONTENT_DIR) + "/audio/mixer.json");
    mixer.SetFloat("interactionsCutOff", 300.0f);
    mixer.SetFloat("spacialAmbientCutOff", 500.0f);
    mixer.SetFloat("masterVolume", -3.0f);
    mixer.SetListenerPosition({0.0f, 0.0f, -10.0f});
    const char* groups[] = {"Interactions", "Interface", "SpacialAmbient", "StaticAmbient"};
    const auto mono = Tone(440.0f, 2.0, 1);
    const auto stereo = Tone(220.0f, 2.0, 2);
    for (int i = 0; i < 64; ++i) {
        vl::PlayParams params;
        params.group = mixer.FindGroup(groups[i % 4]);
        params.loop = true;
        params.pitch = 0.95f + 0.1f * static_cast<float>(i) / 64.0f;
        params.startSample = i * 1000;
        if (i % 2 == 0) {
            params.spatialBlend = 1.0f;
            params.position = {static_cast<float>(i) - 32.0f, 5.0f, -10.0f};
            params.minDistance = 3.0f;
            params.maxDistance = 60.0f;
        }
        mixer.Play(i % 3 == 0 ? stereo : mono, params);
    }
}

void BM_Mix64VoicesOneSecond(benchmark::State& state) {
    vl::AudioMixer mixer;
    SetUpBusyScene(mixer);
    const int bufferFrames = static_cast<int>(state.range(0));
    std::vector<float> out(static_cast<size_t>(bufferFrames) * 2);
    const int buffers = 48000 / bufferFrames;
    std::chrono::duration<double> spent{0};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < buffers; ++b) mixer.Mix(out.data(), bufferFrames);
        benchmark::DoNotOptimize(out.data());
        spent += std::chrono::steady_clock::now() - start;
    }
    state.counters["playing"] = mixer.PlayingVoiceCount();
    // Share of one core: seconds spent mixing per second of audio produced.
    state.counters["core%"] = 100.0 * spent.count() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Mix64VoicesOneSecond)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

// Game-thread cost of starting and stopping a one-shot (command queue, slot search among
// 128 voices, clip hand-over).
void BM_PlayAndStopThroughQueue(benchmark::State& state) {
    vl::AudioMixer mixer;
    mixer.LoadMixerFile(std::string(VL_CONTENT_DIR) + "/audio/mixer.json");
    const auto clip = Tone(600.0f, 0.1, 1);
    std::vector<float> out(2 * 256);
    int n = 0;
    double longest = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        vl::PlayParams params;
        params.spatialBlend = 1.0f;
        const auto voice = mixer.Play(clip, params);
        mixer.SetVolume(voice, 0.5f);
        mixer.Stop(voice);
        longest = std::max(
            longest,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (++n % 256 == 0) {
            state.PauseTiming();
            mixer.Mix(out.data(), 256);  // the audio thread catching up
            state.ResumeTiming();
        }
    }
    state.counters["longest_us"] = longest * 1e6;
}
BENCHMARK(BM_PlayAndStopThroughQueue);

// The alternative to the queue: taking SDL's device lock for each change. Measured
// against a running dummy device whose callback mixes the busy scene, so the lock is
// contended the way it would be in the game.
void MixCallback(void* mixer, Uint8* stream, int bytes) {
    static_cast<vl::AudioMixer*>(mixer)->Mix(reinterpret_cast<float*>(stream),
                                             bytes / static_cast<int>(2 * sizeof(float)));
}

void BM_DeviceLockRoundTrip(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    vl::AudioMixer mixer;
    SetUpBusyScene(mixer);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        state.SkipWithError("no SDL audio");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &MixCallback;
    want.userdata = &mixer;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        state.SkipWithError("no dummy audio device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(device, 0);
    double longest = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SDL_LockAudioDevice(device);
        benchmark::ClobberMemory();
        SDL_UnlockAudioDevice(device);
        longest = std::max(
            longest,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // The mean hides it: a lock taken while the callback mixes waits for the whole buffer.
    state.counters["longest_us"] = longest * 1e6;
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
BENCHMARK(BM_DeviceLockRoundTrip)->UseRealTime();

}  // namespace

namespace {

// A frame of the headless run with nothing in the scene: the frame loop and the recording
// output advancing the mixer by one frame of game time.
void BM_EmptyHeadlessFrame(benchmark::State& state) {
    vl::Log::SetEcho(false);
    vl::World world;
    vl::AudioMixer mixer;
    mixer.LoadMixerFile(std::string(VL_CONTENT_DIR) + "/audio/mixer.json");
    mixer.Open(vl::AudioOutput::Recording);
    world.AddSystem(vl::Phase::Input, [&] { mixer.SetGameTime(world.time.time); });
    for (int i = 0; i < 3; ++i) world.Step(1.0 / 60);
    for (auto _ : state) world.Step(1.0 / 60);
    mixer.Close();
}
BENCHMARK(BM_EmptyHeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
