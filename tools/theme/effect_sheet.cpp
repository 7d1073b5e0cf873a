/*
 * Builds one image showing every effect in EffectList on two sample pictures. Each effect gets a
 * block with a numbered label above five frames at fixed progress values, laid out two blocks per
 * row. One TteEffectRun per effect is prepared once, then stepped with Frame, and its Work bitmap
 * is scaled up by two and painted.
 */
#include "effect_sheet.h"

#include <QPainter>

#include "te_effect_engine.h"
#include "te_effect_samples.h"

QImage RenderEffectSheet() {
  constexpr int kScale = 2, kGap = 6, kLabel = 14, kPerRow = 2;
  constexpr int kProgress[] = {0, 25, 50, 75, 100};
  const int frameW = kEffectSampleWidth * kScale, frameH = kEffectSampleHeight * kScale;
  // The block width is five frames each followed by a gap, plus a gap at both ends.
  const int blockW = int(std::size(kProgress)) * (frameW + kGap) + 2 * kGap;
  const int blockH = kLabel + frameH + kGap;
  TteBitmap oldPicture, newPicture;
  MakeEffectSamples(oldPicture, newPicture);
  const TteProcList& list = EffectList();
  // Rows are rounded up, so 5 effects fill 3 rows.
  const int rows = (list.Count() + kPerRow - 1) / kPerRow;
  QImage sheet(kPerRow * blockW + kGap, rows * blockH + kGap, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  painter.setFont(font);
  for (int i = 0; i < list.Count(); ++i) {
    const TteProcItem& item = list.Item(i);
    const int x0 = (i % kPerRow) * blockW + kGap, y0 = (i / kPerRow) * blockH + kGap;
    painter.setPen(Qt::black);
    painter.drawText(QPoint(x0, y0 + kLabel - 3), QStringLiteral("%1  %2").arg(i + 1).arg(item.Name));
    TteEffectRun run;
    // An effect whose Prepare fails keeps its label but shows no frames.
    if (!run.Prepare(&item, EffectSampleSettings(item.Name), newPicture, oldPicture)) continue;
    for (size_t k = 0; k < std::size(kProgress); ++k) {
      run.Frame(kProgress[k]);
      const QImage frame = run.Work().AssignTo().scaled(frameW, frameH);
      painter.drawImage(QPoint(x0 + int(k) * (frameW + kGap), y0 + kLabel), frame);
    }
  }
  painter.end();
  return sheet;
}
