/*
 * Checks the standard effect list: the display names and their order, lookup by full or plain
 * name, and how registering refuses a second entry for a name or a generator. A fresh TteProcList
 * holds only what a test puts in it. EffectList() and RegisterEffect work on the standard list,
 * whose size the last test checks again after a refused call.
 */
#include <gtest/gtest.h>

#include "te_effect_list.h"
#include "te_form_options.h"

namespace {

// Two generators that do nothing but have different addresses, so a check that compares generators
// can tell MaskB from the MaskA already registered.
void MaskA(uint8_t*, int, int, int) {}
void MaskB(uint8_t*, int, int, int) {}

TEST(EffectList, OffersTheTwoUnregisteredChoicesThenEveryEffectInOrder) {
  const QStringList names = EffectList().Names();
  // Names gives 60 entries while the standard list counts 58 items, so the two leading choices are
  // offered without being registered.
  ASSERT_EQ(names.size(), 60);
  EXPECT_EQ(names[0], "[ RANDOM ] - Random selection");
  EXPECT_EQ(names[1], "[ BITMAP ] - Bitmap Animation");
  EXPECT_EQ(names[2], "[ FADE ] - SmoothDiagonal");
  EXPECT_EQ(names[22], "[ FADE ] - Fade");
  EXPECT_EQ(names[34], "[ FADE ] - Pixel fade");
  EXPECT_EQ(names[56], "[ SLIDE ] - Interlace");
  EXPECT_EQ(names[57], "[ SLIDE ] - Corner");
  EXPECT_EQ(names[58], "[ MANUAL ] - Slide");
  EXPECT_EQ(names[59], "[ MANUAL ] - Push");
}

TEST(EffectList, FindsByDisplayNameOrPlainNameWithoutRegardToCase) {
  const TteProcItem* fadeIn = FindEffect("[ FADE ] - FadeIn");
  ASSERT_NE(fadeIn, nullptr);
  EXPECT_EQ(fadeIn->Kind, kEffectMask);
  struct Case {
    const char* Name;
    const TteProcItem* Expected;
  };
  const Case cases[] = {
      {"[ fade ] - fadein", fadeIn},
      {"FadeIn", fadeIn},
      {"FADEIN", fadeIn},
      {"[ SLIDE ] - FadeIn", nullptr},  // the wrong kind's prefix
      {"Fade In", nullptr},
      {"", nullptr},
  };
  // A plain name must match whole: "Fade In" with a blank finds nothing, and neither does an empty
  // name.
  for (const Case& c : cases) EXPECT_EQ(FindEffect(c.Name), c.Expected) << c.Name;
  const TteProcItem* slide = FindEffect("slide");
  ASSERT_NE(slide, nullptr);
  EXPECT_EQ(slide->Kind, kEffectDraw);
  EXPECT_EQ(slide->Name, "[ MANUAL ] - Slide");
}

TEST(EffectList, RefusesANameOrAGeneratorTwice) {
  TteProcList list;
  list.Register("Fade", kEffectMask, &MaskA);
  struct Case {
    const char* Name;
    uint8_t Kind;
    TteEffectProc Proc;
  };
  const Case cases[] = {
      {"Fade", kEffectMask, &MaskB},
      {"fADE", kEffectMove, &MaskB},  // names are compared without the kind's prefix
      {"[ FADE ] - Fade", kEffectMask, &MaskB},  // also the prefix of the name asked for
      {"[ slide ] - fade", kEffectMove, &MaskB},
      {"Other", kEffectMask, &MaskA},  // the same generator under a new name
  };
  for (const Case& c : cases) {
    try {
      list.Register(c.Name, c.Kind, c.Proc);
      ADD_FAILURE() << c.Name << " was registered twice";
    } catch (const EProcItemError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Effect procedute %1 already exists in list").arg(c.Name));
    }
  }
  // Every refused Register left the list as it was, so only the first "Fade" is in it.
  EXPECT_EQ(list.Count(), 1);
  // Items without a generator do not clash with each other.
  list.Register("Empty1", kEffectMask, {});
  list.Register("Empty2", kEffectMask, {});
  EXPECT_EQ(list.Count(), 3);
}

TEST(EffectList, TheStandardEffectsCannotBeRegisteredAgain) {
  EXPECT_THROW(RegisterEffect("Fade", kEffectMask, &MaskB), EProcItemError);
  // The refused call leaves the standard list at its 58 items.
  EXPECT_EQ(EffectList().Count(), 58);
}

}  // namespace
