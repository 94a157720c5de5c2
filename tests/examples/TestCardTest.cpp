/*
 * Rebuilds the test card and the example animation in memory and compares them with the files in
 * examples/: the image pixel by pixel, the animation as exact text. Any change to the generator
 * fails here until both files are regenerated.
 */
#include "TestCard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

// The committed example files are what the generator makes today.
TEST(TestCard, CommittedExampleFilesAreCurrent) {
  const std::string examples = std::string(VZ_SOURCE_DIR) + "/examples/";
  R2Image committed((examples + "testcard.bmp").c_str());
  const R2Image card = MakeTestCard(256);
  ASSERT_EQ(committed.Width(), card.Width());
  ASSERT_EQ(committed.Height(), card.Height());
  int differing = 0;
  for (int y = 0; y < card.Height(); y++)
    for (int x = 0; x < card.Width(); x++)
      if (!(committed.PixelRGB(x, y) == card.PixelRGB(x, y))) differing++;
  // Counting every differing pixel, rather than stopping at the first, lets the message show how
  // far the image is off.
  EXPECT_EQ(differing, 0) << "regenerate with vz_testcard examples/testcard.bmp examples/example.anim";

  std::ifstream in(examples + "example.anim");
  std::stringstream committedAnimation, animation;
  committedAnimation << in.rdbuf();
  WriteExampleAnimation(animation, 48);
  EXPECT_EQ(committedAnimation.str(), animation.str());
}
