unit Used;
interface
uses System.Classes;
type
  IShape = interface
    ['{6C2F3A4B-1D2E-4F50-8A9B-0C1D2E3F4A5B}']
    function Area: Double;
  end;
  TShape = class(TInterfacedObject, IShape)
    class function Count: Integer; virtual;
    function Area: Double; override;
  end;
function Make(a: Integer): TShape;
implementation
function TShape.Area: Double; begin Result := 1.5 end;
class function TShape.Count: Integer; begin Result := 0 end;
function Make(a: Integer): TShape; begin Result := TShape.Create; with Result do; end;
end.
