program CaseContinue;
procedure Main;
var i, n: Integer;
begin
  n := 0;
  for i := 1 to 2000 do
  begin
    case i mod 3 of
      0: continue;
      1: case i mod 2 of 0: break; end;
    end;
    n := n + 1;
  end;
  System.WriteLn(n);
end;
begin
  Main;
end.
