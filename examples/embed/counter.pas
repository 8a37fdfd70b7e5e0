// The script the embedding example runs: it uses the host's class, enumeration and set, hooks a
// script method to the host's event, and offers a function the host calls afterwards.
program Counter;

uses Host;

type
  TWatcher = class
    procedure Changed(Sender: TObject);
  end;

procedure TWatcher.Changed(Sender: TObject);
begin
  System.WriteLn('changed');
end;

function Twice(AValue: Integer): Integer;
begin
  Result := AValue * 2;
end;

procedure Main;
var
  counter: TCounter;
  watcher: TWatcher;
  range: TRange;
begin
  counter := TCounter.Create;
  watcher := TWatcher.Create;
  counter.OnChange := @watcher.Changed;
  counter.StepSize := 5;
  counter.Step;
  counter.Step;
  System.WriteLn('value: ' + counter.Value);
  counter.Direction := TDirection.dDown;
  counter.Step;
  System.WriteLn('value: ' + counter.Value);
  counter.Options := [TOption.oLogged];
  System.WriteLn(counter.IsLogged);
  range.Low := 1;
  range.High := counter.Value;
  System.WriteLn(range.High - range.Low);
end;

begin
  Main;
end.
