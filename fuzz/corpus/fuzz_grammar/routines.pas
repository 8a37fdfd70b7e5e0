program Routines;

procedure NoParams;
begin
end;

procedure Empty();
begin
end;

function Add(const A, B: Integer): Integer; overload;
begin
  Result := A + B;
end;

function Add(A: Double; B: Double = 1.5): Double; overload;
begin
  Result := A + B;
end;

procedure Swap(var A, B: Integer);
var
  T: Integer;
begin
  T := A; A := B; B := T;
end;

procedure Fill(out Values: array of Integer; const Items: array of const; Count: Integer = 0);
begin
end;

procedure Untyped(const Data; var Buffer; out Size);
begin
end;

procedure Attributed([Ref] const A: Integer; [Unsafe] B: TObject);
begin
end;

function Outer(N: Integer): Integer;
  function Inner(M: Integer): Integer;
    procedure Deepest;
    begin
    end;
  begin
    Deepest;
    Result := M * 2;
  end;
const
  Factor = 3;
type
  TLocal = Integer;
var
  V: TLocal;
begin
  V := Inner(N) * Factor;
  Result := V;
end;

function Fast(X: Integer): Integer; inline; register;
begin
  Result := X;
end;

procedure Machine; assembler;
asm
  nop
end;

procedure UsesAnonymous;
var
  F: TFunc<Integer, Integer>;
  P: TProc;
begin
  F := function(X: Integer): Integer
       begin
         Result := X + 1;
       end;
  P := procedure
       begin
         WriteLn('called');
       end;
  P();
  WriteLn(F(41));
end;

class procedure TShape.Register;
begin
end;

class operator TPoint.Add(A, B: TPoint): TPoint;
begin
end;

procedure Later; forward;

procedure Later;
begin
end;

begin
  NoParams;
  Empty();
  WriteLn(Add(1, 2), Add(1.0));
end.
