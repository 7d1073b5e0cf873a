// The effect engine at the size of the main window (520 x 430, one pixel a cell):
// one frame of every effect at 50 % and 95 % (the timer ticks every 20 ms, so a
// frame should stay within 5 ms), and the painted shadow and translucency composed
// over a captured background.
#include <benchmark/benchmark.h>

#include "te_compose.h"
#include "te_effect_engine.h"

namespace {

constexpr int kWidth = 520, kHeight = 430;

void Pictures(TteBitmap& oldPicture, TteBitmap& newPicture) {
  oldPicture.SetSize(kWidth, kHeight);
  newPicture.SetSize(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      oldPicture.SetPixel(x, y, MakeTeColor(x / 3, y / 2, 120));
      newPicture.SetPixel(x, y, MakeTeColor(220, (x + y) / 4, 40));
    }
  newPicture.FillRect({0, 0, 3, 3}, kTeColorKey | 0xFF000000u);
}

void BM_EffectFrame(benchmark::State& state) {
  const TteProcItem& item = EffectList().Item(int(state.range(0)));
  const int p = int(state.range(1));
  state.SetLabel(item.PlainName().toStdString());
  TteBitmap oldPicture, newPicture;
  Pictures(oldPicture, newPicture);
  TteAnimationRec settings;
  settings.SetEffect(item.Name);
  TteEffectRun run;
  run.Prepare(&item, settings, newPicture, oldPicture);
  run.Frame(p);  // a first frame, as the transition's first tick would have made
  for (auto _ : state) {
    run.Frame(p);
    benchmark::DoNotOptimize(run.Work().Bits());
  }
}

void EveryEffect(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < 58; ++i)
    for (int p : {50, 95}) b->Args({i, p});
}
BENCHMARK(BM_EffectFrame)->Apply(EveryEffect)->Unit(benchmark::kMillisecond);

// The whole window with a 4-pixel shadow: the bands and the background under them.
void BM_ShadowCompose(benchmark::State& state) {
  const TteShadowGeometry g{kWidth + 4, kHeight + 4, kWidth, {4, 26, kWidth - 4, kHeight - 4}, 4};
  TteBitmap background, buffer;
  background.SetSize(g.Width, g.Height);
  background.Fill(0xFF808890);
  buffer.SetSize(g.Width, g.Height);
  for (auto _ : state) {
    buffer.Fill(0xFF203040);
    PaintShadow(buffer, g, background);
    benchmark::DoNotOptimize(buffer.Bits());
  }
}
BENCHMARK(BM_ShadowCompose)->Unit(benchmark::kMillisecond);

// The translucent frame strips and the client background of the same window.
void BM_BlendCompose(benchmark::State& state) {
  const TRect client{4, 26, kWidth - 4, kHeight - 4};
  TteBitmap background, buffer, clientBuffer;
  background.SetSize(kWidth, kHeight);
  background.Fill(0xFF808890);
  buffer.SetSize(kWidth, kHeight);
  clientBuffer.SetSize(client.Width(), client.Height());
  for (auto _ : state) {
    buffer.Fill(0xFF203040);
    clientBuffer.Fill(0xFFD0D4D8);
    BlendFrame(buffer, kWidth, kHeight, client, 150, background);
    BlendClient(clientBuffer, client, 150, background);
    benchmark::DoNotOptimize(buffer.Bits());
  }
}
BENCHMARK(BM_BlendCompose)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
