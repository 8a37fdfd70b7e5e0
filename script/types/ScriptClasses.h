#pragma once
// Classes offered to scripts only: the shader classes and the attribute classes that shader
// scripts mark their declarations with. The engine attaches no behaviour to any of them.
#include <string>

#include "rtl/values/CustomAttribute.h"
#include "rtl/values/Object.h"
#include "rtl/components/PropertiesJson.h"

namespace Zorbel {

// The JSON description of an object's properties: "Name": "property Name: <type name>", own
// properties first; "{}" for a class without properties.
using Rtl::PropertiesToJSON;

class TShader : public Rtl::TObject {
 public:
  std::string ToJSON() const { return PropertiesToJSON(*this); }
};

class TVertexShader : public Rtl::TObject {
 public:
  std::string ToJSON() const { return PropertiesToJSON(*this); }
};

class TPixelShader : public Rtl::TObject {
 public:
  std::string ToJSON() const { return PropertiesToJSON(*this); }
};

// The root of the engine's attribute classes.
class TCustomNativeAttribute : public Rtl::TCustomAttribute {};

// Scripts see it as "NATIVE"; its host type name is "_NATIVE_".
class NATIVE : public TCustomNativeAttribute {};

class TCustomGLSLAttribute : public NATIVE {};

class GLSL : public TCustomGLSLAttribute {};
class UNIFORM : public TCustomGLSLAttribute {};
class ATTRIBUTE : public TCustomGLSLAttribute {};
class VARYING : public TCustomGLSLAttribute {};

}  // namespace Zorbel
