// Writes the bundled example's test card and animation:
//   vz_testcard card.bmp example.anim
#include <cstdio>
#include <fstream>

#include "TestCard.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <card image> <animation file>\n", argv[0]);
    return 2;
  }
  if (!MakeTestCard(256).Write(argv[1])) return 1;
  std::ofstream animation(argv[2]);
  WriteExampleAnimation(animation, 48);
  return animation.good() ? 0 : 1;
}
