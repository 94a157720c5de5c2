#ifndef VZ_TEST_CARD_H
#define VZ_TEST_CARD_H

#include <ostream>

#include "R2Image.h"

// The bundled example: a test card whose grid, circles and lettering make any
// deformation easy to see, and an animation that moves four control points
// smoothly around their rest positions and back.
R2Image MakeTestCard(int size);
void WriteExampleAnimation(std::ostream& out, int frames);

#endif
