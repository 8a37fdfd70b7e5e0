program P;
type
  TNumber = Integer;
  TColor = (Red, Green = 5, Blue);
  TShade = TColor;
  TThing = class
  private
    FWidth: TNumber;
  public
    constructor Create;
    property Width: TNumber read FWidth write FWidth;
  end;
  TOther = TThing;
constructor TThing.Create;
begin
  inherited Create;
end;
function Twice(A: TNumber): TNumber;
begin
  Result := A * 2;
  Exit;
  Result := 0;
end;
procedure Main;
var n: TNumber; s: TShade; t: TOther;
begin
  n := Twice(21);
  System.WriteLn(n);
  s := TColor.Green;
  System.WriteLn(s);
  System.WriteLn(TColor.Blue);
  t := TOther.Create;
  t.Width := 7;
  System.WriteLn(t.Width);
end;
begin
  Main;
end.
