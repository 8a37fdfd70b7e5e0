// Classes from a unit in its own file: constructors, inherited, virtual methods and a property.
program shapes;

uses Geometry;

procedure Show(AShape: TShape);
begin
  System.WriteLn(AShape.Describe);
end;

procedure Main;
var
  rectangle: TRectangle;
  circle: TCircle;
begin
  rectangle := TRectangle.Create(3, 4);
  circle := TCircle.Create(1);
  Show(rectangle);
  Show(circle);
  System.WriteLn('the first shape is a ' + rectangle.Name);
end;

begin
  Main;
end.
