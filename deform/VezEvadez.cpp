#include "VezEvadez.h"

#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DeformAsRigidAsPossible.h"
#include "DeformMLS.h"
#include "DeformMeanValueCoords.h"
#include "DeformQuasiConf.h"
#include "RNRgb.h"
#include "VezEvadezator.h"
#include "ZuAssert.h"

namespace {

// Largest mesh columns or rows: a cell is at most a few thousand pixels wide,
// and a finer mesh than one vertex every few pixels shows nothing more while
// its memory and every deformation grow with the product of both.
const int VEZ_MAX_MESH_RESOLUTION = 1000;

// The values of the keys a deformer type reads from its own module.
class TypeKeys {
 public:
  TypeKeys(const ParamParser& params, const ZuString& module,
           const std::vector<const char*>& keys) {
    for (const char* key : keys) {
      bool present = false;
      const ZuString value = params.GetStrValue(module, key, present);
      m_Values.emplace(key, present ? std::optional<ZuString>(value) : std::nullopt);
    }
  }

  // The key's first value; the empty string when the module lacks it. Only
  // the keys the type's row lists can be asked for.
  ZuString Value(const char* key) const {
    auto listed = m_Values.find(key);
    ZU_ASSERT(listed != m_Values.end());
    return listed->second.value_or(ZuString());
  }

  // On only when present with the first value exactly "true".
  bool IsTrue(const char* key) const { return Value(key) == "true"; }

 private:
  std::map<std::string, std::optional<ZuString>> m_Values;
};

// What a deformer type's constructor is given.
struct TypeArgs {
  R2Image& image;
  const ZuString& moduleName;
  const ZuString& displayName;  // "Name" joined with blanks, else the module name
  const TypeKeys& keys;
};

// One row per deformer type: its "Type" name, the keys of its module that its
// constructor reads, and the constructor. Adding a type is adding a row.
struct DeformatorType {
  const char* type;
  std::vector<const char*> keys;
  VezEvadezator* (*construct)(const TypeArgs& args);
};

const DeformatorType kDeformatorTypes[] = {
    // A missing "InterOp" reads as the empty text, which is no keyword: mode 0.
    {"DeformQuasiConf", {"InterOp"},
     [](const TypeArgs& a) -> VezEvadezator* {
       return new DeformQuasiConf(a.image, a.displayName,
                                  DeformQuasiConf::StrToIntermediateOp(a.keys.Value("InterOp").c_str()));
     }},
    {"DeformMeanValueCoords", {},
     [](const TypeArgs& a) -> VezEvadezator* {
       return new DeformMeanValueCoords(a.image, a.displayName);
     }},
    {"DeformAsRigidAsPossible", {"QuasiConf", "Rescale"},
     [](const TypeArgs& a) -> VezEvadezator* {
       return new DeformAsRigidAsPossible(a.keys.IsTrue("QuasiConf"), a.keys.IsTrue("Rescale"),
                                          a.image, a.displayName);
     }},
    // The null deformer shows its module's name, never "Name".
    {"NullDeformator", {},
     [](const TypeArgs& a) { return new VezEvadezator(a.image, a.moduleName); }},
    {"DeformMLS", {"MLSType"},
     [](const TypeArgs& a) -> VezEvadezator* {
       const ZuString mlsType = a.keys.Value("MLSType");
       if (mlsType == "MLS_FIT_SIMILARITY") {
         return new DeformMLS(a.image, a.displayName, DeformMLS::MLS_FIT_SIMILARITY);
       }
       if (mlsType != "MLS_RIGID") {
         std::cerr << "[ERROR] Module " << a.moduleName.c_str()
                   << " (Type DeformMLS) needs MLSType MLS_FIT_SIMILARITY or MLS_RIGID; it has "
                   << (mlsType.isEmpty() ? "none" : mlsType.c_str()) << std::endl;
       }
       ZU_ASSERT(mlsType=="MLS_RIGID");
       return new DeformMLS(a.image, a.displayName, DeformMLS::MLS_RIGID);
     }},
};

// The deformer of one type name; null for a name no row has.
VezEvadezator* ConstructDeformator(const ParamParser& params, const ZuString& type,
                                   const ZuString& moduleName, const ZuString& displayName,
                                   R2Image& image) {
  for (const DeformatorType& row : kDeformatorTypes) {
    if (type != row.type) continue;
    const TypeKeys keys(params, moduleName, row.keys);
    return row.construct(TypeArgs{image, moduleName, displayName, keys});
  }
  return nullptr;
}

// Control-point values of module "General". The printed record of no
// control points, "[]", reads back as one empty value, which is no value.
// False, with a warning, when a value is not a number or absurd.
bool ControlPointValues(ParamParser& params, const char* key, std::vector<double>& values) {
  bool ok = false;
  const ZuStringList& texts = params.GetStrValues("General", key, ok);
  values.clear();
  if (texts.count() == 1 && texts[0].isEmpty()) return true;
  ZuString problem;
  if (VezReadCoordinates(texts, values, problem)) return true;
  std::cout << "[WARNING] " << key << " " << problem.c_str()
            << "; the initial control points are ignored" << std::endl;
  return false;
}

// Flags that are on when missing and when exactly "true".
bool FlagOnUnlessOtherwise(ParamParser& params, const ZuString& module, const char* key) {
  bool present = false;
  const ZuString value = params.GetStrValue(module, key, present);
  return !present || value == "true";
}

// The first of the key's first two values that reads as a number other than
// its integer reading ("1e308" reads as the integer 1, "2.5" as 2); the empty
// text when there is none.
ZuString NotWholeNumber(ParamParser& params, const ZuString& module, const char* key) {
  bool present = false;
  const ZuStringList& texts = params.GetStrValues(module, key, present);
  for (int k = 0; k < texts.count() && k < 2; k++) {
    bool isInt = false, isNumber = false;
    const int whole = texts[k].toInt(&isInt);
    const double number = texts[k].toDouble(&isNumber);
    if (isNumber && (!isInt || number != whole)) return texts[k];
  }
  return ZuString();
}

void SwitchToMesh(ParamParser& params, const ZuString& setting, VezEvadezator* deformator) {
  bool ok = false;
  std::vector<int> resolution = params.GetIntValues(setting, "MeshResolution", ok);
  int resX = 10, resY = 10;
  const ZuString notWhole = NotWholeNumber(params, setting, "MeshResolution");
  if (!notWhole.isEmpty()) {
    std::cout << "[WARNING] MeshResolution of module " << setting.c_str() << ": "
              << notWhole.c_str() << " does not read as a whole number. Set to default=10x10"
              << std::endl;
  } else if (!ok || resolution.size() < 2 || resolution[0] < 1 || resolution[1] < 1) {
    // Below one cell per side the mesh would be empty or divide by zero.
    std::cout << "[WARNING] Mesh Resolution is not give. Set to default=10x10" << std::endl;
  } else {
    resX = resolution[0];
    resY = resolution[1];
  }
  const bool meshFits = resX <= VEZ_MAX_MESH_RESOLUTION && resY <= VEZ_MAX_MESH_RESOLUTION;
  if (!meshFits) {
    std::cerr << "[ERROR] MeshResolution of module " << setting.c_str() << ": " << resX << " x "
              << resY << " is beyond the largest mesh, " << VEZ_MAX_MESH_RESOLUTION << " x "
              << VEZ_MAX_MESH_RESOLUTION << std::endl;
  }
  ZU_ASSERT(meshFits);

  const bool drawMesh = FlagOnUnlessOtherwise(params, setting, "DrawMesh");

  std::vector<double> rect = params.GetDoubleValues(setting, "DefaultRect", ok);
  double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
  if (!ok || rect.size() < 4) {
    std::cout << "[WARNING] Mesh Rectangle is not give. Set to default=[0,1]x[0,1]" << std::endl;
  } else {
    // Corners this far out would overflow the mesh's width and every
    // position on it.
    for (int k = 0; k < 4; k++) {
      const bool sane = VezIsSaneCoordinate(rect[k]);
      if (!sane) {
        std::cerr << "[ERROR] DefaultRect of module " << setting.c_str() << ": value " << k + 1
                  << " (" << ZuString::number(rect[k]).c_str() << ") is outside [-1e6, 1e6]"
                  << std::endl;
      }
      ZU_ASSERT(sane);
    }
    xmin = rect[0];
    xmax = rect[1];
    ymin = rect[2];
    ymax = rect[3];
  }

  const bool whiteToTransparent = FlagOnUnlessOtherwise(params, setting, "WhiteToTransparent");

  std::vector<double> color = params.GetDoubleValues(setting, "TransparentColor", ok);
  RNRgb transparentColor(0.0, 0.0, 0.0);
  if (color.size() == 3) transparentColor = RNRgb(color[0], color[1], color[2]);

  // Missing, the getter's -1.0 makes nothing transparent.
  double threshold = params.GetDoubleValue(setting, "TransparencyThreshold", ok);
  bool hasThreshold = false;
  const ZuString thresholdText = params.GetStrValue(setting, "TransparencyThreshold", hasThreshold);
  if (hasThreshold && !ok) {
    std::cout << "[WARNING] TransparencyThreshold of module " << setting.c_str() << ": "
              << thresholdText.c_str() << " is not a number. Set to default=-1 (nothing "
              << "transparent)" << std::endl;
    threshold = -1.0;
  }

  deformator->SwitchMeshBasedDeformation(resX, resY, drawMesh, whiteToTransparent,
                                         transparentColor, threshold, xmin, xmax, ymin, ymax);
}

}  // namespace

VezEvadezator* GetDeformator(ParamParser& params, const ZuString& moduleName, R2Image& image) {
  const ZuString general("General");
  bool ok = false;
  std::vector<double> deformCtrlPnts, initCtrlPnts;
  // The two lists pair up by index: a bad value in either drops both.
  if (!ControlPointValues(params, "DeformCtrlPnts", deformCtrlPnts) ||
      !ControlPointValues(params, "InitCtrlPnts", initCtrlPnts)) {
    deformCtrlPnts.clear();
    initCtrlPnts.clear();
  }
  ZuStringList history = params.GetStrValues(general, "History", ok);

  bool valid = false;
  const ZuString type = params.GetStrValue(moduleName, "Type", valid);
  ZU_ASSERT(valid);

  ZuString displayName = moduleName;
  bool named = false;
  ZuStringList& nameWords = params.GetStrValues(moduleName, "Name", named);
  if (named) displayName = nameWords.join(" ");

  VezEvadezator* deformator = ConstructDeformator(params, type, moduleName, displayName, image);
  if (deformator == nullptr) {
    std::cout << "[WARNING] Unknown Deformation type - " << type.c_str() << std::endl;
    return nullptr;
  }

  bool hasSetting = false;
  ZuString setting = params.GetStrValue(moduleName, "DeformSetting", hasSetting);
  if (!hasSetting) setting = params.GetStrValue(general, "DeformSetting", hasSetting);

  if (hasSetting && !params.HasModule(setting)) {
    std::cout << "[WARNING] DeformSetting names the module " << setting.c_str()
              << ", which the parameters do not have; " << moduleName.c_str()
              << " shows the image as one quad" << std::endl;
  }
  if (hasSetting) {
    bool typed = false;
    const ZuString deformType = params.GetStrValue(setting, "DeformType", typed);
    if (typed) {
      if (deformType == "DEFORM_PIXEL") {
        deformator->SwitchPixelBasedDeformation();
      } else if (deformType == "DEFORM_REGULAR_MESH") {
        SwitchToMesh(params, setting, deformator);
      } else {
        std::cout << "[ERROR] Unknown Deformation type "
                  << "(valid=[DEFORM_PIXEL, DEFORM_REGULAR_MESH])" << std::endl;
        ZU_ASSERT(false);
      }
    }
  }

  if (!initCtrlPnts.empty()) {
    for (const std::vector<double>* values : {&initCtrlPnts, &deformCtrlPnts}) {
      const bool pairs = values->size() % 2 == 0;
      if (!pairs) {
        std::cerr << "[ERROR] " << (values == &initCtrlPnts ? "InitCtrlPnts" : "DeformCtrlPnts")
                  << ": " << values->size() << " values do not make x, y pairs" << std::endl;
      }
      ZU_ASSERT(pairs);
    }
    const bool targetsFit = deformCtrlPnts.size() <= initCtrlPnts.size();
    if (!targetsFit) {
      std::cerr << "[ERROR] DeformCtrlPnts holds " << deformCtrlPnts.size()
                << " values, more than the " << initCtrlPnts.size() << " of InitCtrlPnts"
                << std::endl;
    }
    ZU_ASSERT(targetsFit);
    deformator->InitializeCtrlPntState(initCtrlPnts, deformCtrlPnts);
  }

  if (history.count() >= 2) {
    std::cout << "Loading History" << std::endl;
    deformator->m_History = history;
    deformator->DeformUsingHistory();
  }
  return deformator;
}
