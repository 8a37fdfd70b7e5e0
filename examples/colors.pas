// Enumerations and sets: values named through their type, membership, a case statement.
program colors;

type
  TColor = (Red, Green, Blue, Yellow);
  TColors = set of TColor;

function ColorName(AColor: TColor): String;
begin
  case AColor of
    TColor.Red: Result := 'red';
    TColor.Green: Result := 'green';
    TColor.Blue: Result := 'blue';
  else
    Result := 'another color';
  end;
end;

procedure Main;
var
  warm: TColors;
  color: TColor;
begin
  warm := [TColor.Red, TColor.Yellow];
  color := TColor.Blue;
  System.WriteLn(ColorName(color));
  if TColor.Red in warm then
    System.WriteLn('red is warm');
  if color in warm then
    System.WriteLn('blue is warm')
  else
    System.WriteLn('blue is not warm');
end;

begin
  Main;
end.
