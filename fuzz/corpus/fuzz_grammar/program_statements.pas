program Statements(Input, Output);
{ Every statement kind, in a program with a uses clause, labels and declarations. }

uses
  SysUtils,
  Classes in 'Classes.pas',
  System.Generics.Collections;

label
  Retry, 10;

const
  Limit = 10;
  Pi2: Double = 6.283;
  Greeting = 'Hello, ' + 'world';
  Bits = [0, 1, 2..5];

resourcestring
  SError = 'Something failed: %s';
  STwoLines = 'first'#13#10'second';

var
  i, j, Total: Integer;
  Ratio: Double;
  Text: string;
  List: TStringList;
  Flag: Boolean = True;

procedure Work;
begin
end;

begin
  Total := 0;
  Retry:
  for i := 1 to Limit do
    Total := Total + i;
  for j := Limit downto 1 do
  begin
    if j mod 2 = 0 then
      Continue
    else if j = 3 then
      Break;
    Dec(Total)
  end;
  for var k := 0 to 3 do Inc(Total, k);
  for var Item in List do WriteLn(Item);
  for Text in List do ;
  while Total > 100 do
    Total := Total div 2;
  repeat
    Inc(Total);
    Ratio := Total / 3
  until Total >= 200;
  case Total of
    0: ;
    1..9, 11: WriteLn('small');
    10: begin
      WriteLn('ten');
    end;
  else
    WriteLn('large');
    WriteLn(Total:6, ' ', Ratio:8:2)
  end;
  case Text of
    'a': Work
  end;
  with List do
    Clear;
  with List, List do Add('x');
  10: Work;
  if Total < 0 then goto Retry;
  var Count: Integer := 5;
  var Guess := Count * 2;
  const Local = 3;
  List := TStringList.Create;
  try
    List.Add(Greeting);
    try
      Work;
    except
      on E: EConvertError do
        WriteLn(E.Message);
      on EAbort do ;
    else
      raise;
    end;
  finally
    List.Free;
  end;
  try
    Work
  except
    WriteLn('failed');
    raise Exception.Create(SError) at nil;
  end;
  inherited;
  asm
    mov eax, 1
    db "text", 0
  end;
  inline($90/$90);
  Exit;
  Halt;
  ;;
end.
