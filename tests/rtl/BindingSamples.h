/*
 * Declares sample host types and DescribeSamples, which binds them under names qualified by the
 * unit "My.Shapes". BindSamples runs DescribeSamples once per process. ShapeClass and CircleClass
 * call BindSamples before fetching type info, so a test can use them without setup of its own.
 * TShape counts its live instances in a shared static and fires FOnChange from SetName. TCircle
 * overrides Area and Kind for the virtual-call tests.
 */
#pragma once
// Sample host types bound for the value and binding tests: an enumeration and a set of it, a
// record with fields and methods, an interface, and a small class hierarchy with a virtual
// method, a var parameter, read-only, field-backed and indexed properties and an event.
#include <cmath>
#include <string>

#include "rtl/binding/Binding.h"
#include "rtl/values/Interfaces.h"
#include "rtl/values/MethodPointer.h"
#include "rtl/values/Set.h"

namespace Zorbel::Rtl::Samples {

// The ordinals are 0, 1 and 2. BindEnum gets the names in the same order, so ordinal 1 is named
// "skSquare".
enum class TShapeKind { skRound, skSquare, skTriangle };
using TShapeKinds = TSet<TShapeKind>;

struct TSize {
  double Width = 0;
  double Height = 0;

  double Area() const { return Width * Height; }
  void Scale(double AFactor) {
    Width *= AFactor;
    Height *= AFactor;
  }
  static TSize Square(double ASide) { return TSize{ASide, ASide}; }
};

class IGreeter : public IInterface {
 public:
  // The macro's first argument names the parent interface, which the interface type info reports
  // as Parent.
  ZORBEL_INTERFACE(IInterface, "{6F2B1C52-8D0A-4E1B-9C1E-3B7A2D4E5F60}")
  virtual std::string Greet(const std::string& AName) = 0;
};

class ILoudGreeter : public IGreeter {
 public:
  ZORBEL_INTERFACE(IGreeter, "{0B5E8F7A-1C2D-4E3F-8A9B-C0D1E2F3A4B5}")
  virtual std::string Shout(const std::string& AName) = 0;
};

class TShape : public TObject {
 public:
  // Each constructor increments Instances and the destructor decrements it, so Count gives the
  // number of live TShape objects, descendants included.
  TShape() { ++Instances; }
  explicit TShape(std::string AName) : FName(std::move(AName)) { ++Instances; }
  ~TShape() override { --Instances; }

  virtual double Area() const { return 0; }
  virtual TShapeKind Kind() const { return TShapeKind::skSquare; }
  void SetKinds(TShapeKinds AKinds) { FKinds = AKinds; }

  const std::string& Name() const { return FName; }
  void SetName(const std::string& AName) {
    FName = AName;
    // The event fires after the new name is stored, and only when a handler is assigned.
    if (FOnChange) FOnChange(this);
  }
  // FCoords holds two entries, indexes 0 and 1, which the Left and Top indexed properties pass.
  double GetCoord(int32_t AIndex) const { return FCoords[AIndex]; }
  void SetCoord(int32_t AIndex, double AValue) { FCoords[AIndex] = AValue; }

  // Increment adds FTag to the caller's variable, which makes it a var parameter when bound.
  void Increment(int32_t& AValue) const { AValue += FTag; }
  // The name is written out even when empty, and the result tells whether it is non-empty.
  bool TryGetName(std::string& AName) const {
    AName = FName;
    return !FName.empty();
  }
  std::string Describe(TShapeKind AKind, const std::string& APrefix) const {
    // The kind's ordinal is appended: skTriangle with prefix "k" gives "k2".
    return APrefix + std::to_string(static_cast<int>(AKind));
  }
  static int32_t Count() { return Instances; }

  int32_t FTag = 0;
  TShapeKinds FKinds;
  TNotifyEvent FOnChange;
  static inline int32_t Instances = 0;

 private:
  std::string FName;
  double FCoords[2] = {0, 0};
};

class TCircle : public TShape {
 public:
  TCircle() = default;
  explicit TCircle(std::string AName) : TShape(std::move(AName)) {}
  // With the factor 3.0, radius 2 gives exactly 12, which the virtual-call test compares.
  double Area() const override { return 3.0 * FRadius * FRadius; }
  TShapeKind Kind() const override { return TShapeKind::skRound; }
  double FRadius = 1;
};

// Not bound: it answers to TShape's description.
class TUnboundSquare : public TShape {};

class TGreeter : public TImplements<TInterfacedObject, ILoudGreeter> {
 public:
  std::string Greet(const std::string& AName) override { return "Hello, " + AName; }
  std::string Shout(const std::string& AName) override { return "HELLO, " + AName + "!"; }
};

// This matches the unit part of the qualified names below, which UnitName reports.
inline const char* const ShapesUnit = "My.Shapes";

// Binds the samples; a second call changes nothing.
inline void DescribeSamples() {
  BindEnum<TShapeKind>("My.Shapes.TShapeKind", {"skRound", "skSquare", "skTriangle"});
  BindSet<TShapeKinds>("My.Shapes.TShapeKinds");
  // Area is bound both as a read-only property and as the method AreaOf.
  BindRecord<TSize>("My.Shapes.TSize")
      .Field("Width", &TSize::Width)
      .Field("Height", &TSize::Height)
      .Property("Area", &TSize::Area)
      .Method("Scale", &TSize::Scale, "AFactor")
      .Method("AreaOf", &TSize::Area)
      .StaticMethod("Square", &TSize::Square, "ASide");
  BindInterface<IGreeter>("My.Shapes.IGreeter").Method("Greet", &IGreeter::Greet, "AName");
  BindInterface<ILoudGreeter>("My.Shapes.ILoudGreeter")
      .Method("Shout", &ILoudGreeter::Shout, "AName");
  // TInterfacedObject is named as the ancestor. Declaring ILoudGreeter also makes the class
  // implement its parent IGreeter.
  BindClass<TGreeter, TInterfacedObject>("My.Shapes.TGreeter").Implements<ILoudGreeter>();
  // TShape binds no parameterless constructor, so a lookup of Create reaches TObject's.
  BindClass<TShape>("My.Shapes.TShape")
      .Constructor<std::string>("CreateNamed", "AName")
      .Method("Area", &TShape::Area)
      .Method("Increment", &TShape::Increment, "AValue")
      .Method("TryGetName", &TShape::TryGetName, "AName")
      .Method("Describe", &TShape::Describe, "AKind", "APrefix")
      .Method(
          "Rename", [](TShape& AShape, const std::string& AName) { AShape.SetName(AName); },
          "AName")
      .ClassMethod("Count", &TShape::Count)
      .ClassMethod("ClassNameOf", [](TClass AClass) { return std::string(AClass->Name()); })
      .Property("Name", &TShape::Name, &TShape::SetName)
      .Property("Kind", &TShape::Kind)
      .Property("Kinds", &TShape::FKinds, &TShape::SetKinds)
      .Property("Tag", &TShape::FTag, &TShape::FTag)
      .IndexedProperty("Left", 0, &TShape::GetCoord, &TShape::SetCoord)
      .IndexedProperty("Top", 1, &TShape::GetCoord, &TShape::SetCoord)
      .Property("OnChange", &TShape::FOnChange, &TShape::FOnChange)
      .Field("FTag", &TShape::FTag);
  // TCircle binds CreateNamed again, so TShape's CreateNamed invoked on the TCircle class builds a
  // TCircle.
  BindClass<TCircle, TShape>("My.Shapes.TCircle")
      .Constructor<std::string>("CreateNamed", "AName")
      .Property("Radius", &TCircle::FRadius, &TCircle::FRadius);
}

// Binds the samples once.
inline void BindSamples() {
  // The comma expression calls DescribeSamples and then sets the flag. Function-local static
  // initialization runs it once, even with concurrent callers.
  static const bool bound = (DescribeSamples(), true);
  (void)bound;
}

inline TClass ShapeClass() {
  BindSamples();
  return static_cast<TClass>(TypeInfoOf<TShape>());
}
inline TClass CircleClass() {
  BindSamples();
  return static_cast<TClass>(TypeInfoOf<TCircle>());
}

}  // namespace Zorbel::Rtl::Samples
