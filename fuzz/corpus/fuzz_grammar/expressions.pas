program Expressions;

var
  A, B, C: Integer;
  S: string;
  P: ^Integer;
  Ok: Boolean;
  Obj: TObject;

begin
  A := B + C * 2 - (B - C) div 3 mod 4;
  A := -B + +C;
  A := B shl 2 shr 1 and $FF or 1 xor 3;
  Ok := (A = B) and not (B <> C) or (A < B) and (A <= B) and (A > B) and (A >= B);
  Ok := A in [1, 2, 5..9];
  Ok := Obj is TObject;
  S := (Obj as TObject).ClassName;
  S := 'It''s ' + S + #13#10 + 'done' + ^M;
  P := @A;
  P^ := 5;
  A := P^ + 1;
  A := Length(S) * SizeOf(Integer);
  S := S[1] + Copy(S, 2, 3);
  Obj := nil;
  A := Integer(Ok);
  S := string(S);
  A := High(A) - Low(A);
  WriteLn('Value: ', A:5, Ratio:10:2);
  A := TList<Integer>.Create.Count;
  Ok := A < B;
  Ok := (A < B) or (B > C);
  A := Trunc(1.5e3) + 1E5 + $1F;
  Obj := TObject.Create;
  A := Arr[1, 2];
  A := Matrix[1][2];
  Method := @Obj.Free;
  Routine := @@Handler;
  A := -A.B.C;
end.
