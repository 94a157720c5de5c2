/*
 * Defaults for R3Transformation: each of the four property predicates answers false and the scale
 * factor is 1; init returns 1 and stop does nothing.
 */
#include "R3Transformation.h"

bool R3Transformation::IsMirrored() const { return false; }
bool R3Transformation::IsLinear() const { return false; }
bool R3Transformation::IsAffine() const { return false; }
bool R3Transformation::IsIsotropic() const { return false; }
double R3Transformation::ScaleFactor() const { return 1.0; }

int R3InitTransformation() { return 1; }
void R3StopTransformation() {}
