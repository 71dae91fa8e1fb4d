// Interface benchmarks:
//   UiFrame: a screen of 200 widgets, 50 of them texts: input, layout and draw-list batching per frame,
//            with the heap allocations of a steady frame counted (counter allocs_per_frame).
//   PrewarmLanguage/<code>: shaping and rasterising every glyph of a language's sample text at two
//            sizes into a fresh atlas, the work done at load when the language is chosen.
#include <benchmark/benchmark.h>

#include "tests/support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/input/input.h"
#include "platform/text/language_fonts.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/ui_system.h"


namespace {

using namespace tv;
using namespace tv::ui;

void BuildScreen(World& world) {
  SceneObject* canvas = world.CreateObject("Canvas");
  canvas->Add<Canvas>();
  const char* labels[] = {"PLAY", "SHOP", "Tap to play", "HIGH SCORE 0012345", "Get <color=green>free</color> keys"};
  int texts = 0;
  for (int row = 0; row < 25; ++row) {
    SceneObject* panel = world.CreateObject("Row", canvas);
    UiRect* r = panel->Add<UiRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 0};
    r->pivot = {0.5f, 0};
    r->offset = {0, 10.f + 31.f * static_cast<float>(row)};
    r->size = {-20, 30};
    panel->Add<Image>()->sprite = "panel";
    LayoutGroup* lg = panel->Add<LayoutGroup>();
    lg->vertical = false;
    lg->spacing = 4;
    // 8 widgets a row: 7 children + the panel; two of the children are texts.
    for (int k = 0; k < 7; ++k) {
      SceneObject* w = world.CreateObject("W", panel);
      w->Add<UiRect>()->size = {60, 30};
      if (k == 1 || k == 4) {
        Text* t = w->Add<Text>();
        t->text = labels[(row + k) % 5];
        t->fontSize = 14;
        ++texts;
      } else if (k == 2) {
        Image* img = w->Add<Image>();
        img->fillMethod = FillMethod::Radial;
        img->fillAmount = 0.6f;
      } else {
        w->Add<Image>();
        if (k == 0) w->Add<Button>();
      }
    }
  }
  (void)texts;  // 25 rows x 2 = 50 texts, 25 x 8 = 200 widgets
}

void UiFrame(benchmark::State& state) {
  World world;
  auto* ui = static_cast<UiSystem*>(world.AddSystem(std::make_unique<UiSystem>(world)));
  BuildScreen(world);
  Input input;
  for (int i = 0; i < 3; ++i) {  // warm: text layouts, glyphs, buffer capacity
    input.BeginFrame(i / 60.0);
    ui->HandleInput(input, 1080, 1920, 1 / 60.f);
    ui->Build(1080, 1920);
  }
  long frames = 0;
  const long before = ::tv::testing::HeapAllocations();
  for (auto _ : state) {
    ui->HandleInput(input, 1080, 1920, 1 / 60.f);
    const DrawList& list = ui->Build(1080, 1920);
    benchmark::DoNotOptimize(list.vertices.data());
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(::tv::testing::HeapAllocations() - before) / static_cast<double>(frames);
  state.counters["batches"] = static_cast<double>(ui->drawList().batches.size());
  state.counters["vertices"] = static_cast<double>(ui->drawList().vertices.size());
}
BENCHMARK(UiFrame)->Unit(benchmark::kMicrosecond);

// A few hundred characters typical of the game's texts in each language.
const char* Sample(std::string_view code) {
  if (code == "JP")
    return "走って、跳んで、転がって、コインを集めよう！ミッション チャレンジ ショップ 設定 言語 音楽 効果音 ハイスコア "
           "ホバーボード マグネット ジェットパック スニーカー スコアブースター ミステリーボックス 続けるにはタップ "
           "鍵が足りません もう一度 友達を招待 ランキング 国 世界 読み込み中 お待ちください 購入 アップグレード "
           "0123456789 新記録 ダブルタップでホバーボードを使う 左にスワイプ 右にスワイプ 上にスワイプ 下にスワイプ";
  if (code == "SA")
    return "اركض واقفز واجمع العملات! المهام التحدي المتجر الإعدادات اللغة الموسيقى المؤثرات أعلى نتيجة "
           "لوح التزلج المغناطيس الحذاء الصندوق الغامض اضغط للمتابعة لا تملك مفاتيح كافية ادعُ أصدقاءك 0123456789";
  return "Run, jump, roll and collect coins! MISSIONS CHALLENGE SHOP SETTINGS LANGUAGE MUSIC SOUNDS HIGH SCORE "
         "HOVERBOARD MAGNET JETPACK SNEAKERS MYSTERY BOX Tap to continue Not enough keys INVITE FRIENDS 0123456789";
}

void PrewarmLanguage(benchmark::State& state, const char* code) {
  text::FontLibrary fonts;
  const text::LanguageFonts f = text::FontsForLanguage(fonts, code);
  size_t glyphs = 0;
  for (auto _ : state) {
    text::GlyphAtlas atlas(fonts);
    text::TextShaper shaper(fonts, atlas);
    glyphs = 0;
    for (float size : {32.f, 54.f}) {
      glyphs += shaper.Prewarm(f.heading, Sample(code), size);
      glyphs += shaper.Prewarm(f.body, Sample(code), size);
    }
    benchmark::DoNotOptimize(atlas.Pixels());
  }
  state.counters["glyphs"] = static_cast<double>(glyphs);
}
BENCHMARK_CAPTURE(PrewarmLanguage, EN, "EN")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrewarmLanguage, SA, "SA")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PrewarmLanguage, JP, "JP")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
