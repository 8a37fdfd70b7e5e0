program Seq;
type
  TColor = (Red, Green = 5, Blue);
function Foo(A, B: Integer): Integer;
begin
  Result := A + B;
end;
procedure Assign;
var x, a, b: Integer;
begin
  x := a + b;
end;
procedure Indexed;
var a: array of Integer; i, v, y: Integer;
begin
  a[i] := v;
  y := a[i];
end;
procedure Member;
var c: TColor;
begin
  c := TColor.Red;
end;
procedure Call;
var r: Integer;
begin
  r := Foo(1, 2);
end;
procedure Loop;
var i, s: Integer;
begin
  for i := 1 to 3 do
    s := s + i;
end;
procedure BreakIn;
var c, d: Boolean;
begin
  while c do
  begin
    if d then
      break;
  end;
end;
procedure IfOnly;
var c: Boolean; x: Integer;
begin
  if c then
    x := 1;
end;
procedure CaseTwo;
var s, x: Integer;
begin
  case s of
    1, 2: x := 10;
    3: x := 30;
  end;
end;
procedure TryParts;
var x: Integer;
begin
  try
    x := 1;
  except
    x := 2;
  end;
  try
    x := 3;
  finally
    x := 4;
  end;
end;
begin
end.
