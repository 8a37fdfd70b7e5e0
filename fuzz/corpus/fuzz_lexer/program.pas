program Demo;
{ comment
  across lines }
uses SysUtils;
const
  Pi2 = 6.283e0; Hex = $FF; Ch = #13#$0A; S = 'it''s';
var x: Integer; (* ansi *)
begin
  x := 1..5; // tail
  {$IFDEF UNICODE} WriteLn(x:10:2); {$ELSE} Halt; {$ENDIF}
  p^.q := @@r; a[1] := ^M;
end.
