/*
 * Benchmarks writing and reading a synthetic 800 x 600 three-channel frame through R2Image in four
 * file formats, chosen by the path's extension, and reading single pixels through PixelRGB over a
 * 512 x 512 frame. Each read or write benchmark builds its frame and path before the timed loop
 * and removes its temporary file afterwards. Items processed are pixels, so the reported rate is
 * pixels per second.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "R2Image.h"

namespace {

// A window-sized frame with smooth content, as the animation writes them.
R2Image Frame(int width, int height) {
  R2Image image(width, height, 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = image.Pixel(x, y);
      // The casts wrap at 256, so x = 300 stores 44 and the gradients repeat every 256 pixels.
      p[0] = static_cast<unsigned char>(x);
      p[1] = static_cast<unsigned char>(y);
      p[2] = static_cast<unsigned char>(x + y);
    }
  return image;
}

std::string BenchPath(const char* extension) {
  // The process id keeps concurrent runs apart: pid 4242 with ".jpg" gives
  // /tmp/r2image_bench_4242.jpg.
  return "/tmp/r2image_bench_" + std::to_string(getpid()) + extension;
}

void BM_WriteImage(benchmark::State& state, const char* extension) {
  R2Image frame = Frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::string path = BenchPath(extension);
  // Every iteration overwrites the same file, and handing Write's result to DoNotOptimize keeps
  // the call from being dropped.
  for (auto _ : state) benchmark::DoNotOptimize(frame.Write(path.c_str()));
  std::remove(path.c_str());
  // One item per pixel, so each iteration counts 800 * 600 = 480000.
  state.SetItemsProcessed(state.iterations() * frame.Width() * frame.Height());
}

void BM_ReadImage(benchmark::State& state, const char* extension) {
  R2Image frame = Frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::string path = BenchPath(extension);
  // The file is written once, before timing, and every iteration re-reads it into the same image.
  frame.Write(path.c_str());
  R2Image image;
  for (auto _ : state) benchmark::DoNotOptimize(image.Read(path.c_str()));
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * frame.Width() * frame.Height());
}

// The deformers build their transparency textures pixel by pixel.
void BM_PixelRGB(benchmark::State& state) {
  R2Image frame = Frame(512, 512);
  for (auto _ : state) {
    double sum = 0;
    for (int x = 0; x < 512; ++x)
      for (int y = 0; y < 512; ++y) sum += frame.PixelRGB(x, y).g;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 512 * 512);
}

}  // namespace

// Range 0 is the frame's width and range 1 its height.
BENCHMARK_CAPTURE(BM_WriteImage, jpeg, ".jpg")->Args({800, 600})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadImage, jpeg, ".jpg")->Args({800, 600})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteImage, bmp, ".bmp")->Args({800, 600})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadImage, bmp, ".bmp")->Args({800, 600})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteImage, ppm_text, ".ppm")->Args({800, 600})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadImage, ppm_text, ".ppm")->Args({800, 600})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteImage, raw, ".raw")->Args({800, 600})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadImage, raw, ".raw")->Args({800, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelRGB)->Unit(benchmark::kMillisecond);
