#ifndef VEZ_EVADEZ_H
#define VEZ_EVADEZ_H

#include "ParamParser.h"
#include "R2Image.h"
#include "ZuString.h"

class VezEvadezator;

// Builds the deformer that the parameter module moduleName describes, in the
// mode of its settings module, with the initial control points and the
// history of module "General" applied. Returns null for an unknown "Type".
// The deformer keeps a reference to image; the caller owns the result.
VezEvadezator* GetDeformator(ParamParser& params, const ZuString& moduleName, R2Image& image);

#endif
