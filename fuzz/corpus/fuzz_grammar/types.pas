program Types;

type
  TColor = (clRed, clGreen = 5, clBlue);
  TColors = set of TColor;
  TDigits = set of '0'..'9';
  TSmall = 1..100;
  TNegative = -10..-1;
  TLetter = 'a'..'z';
  TRange = Low(Integer)..High(Integer);
  TFromEnum = clRed..clGreen;
  TMatrix = array[1..3, 1..3] of Double;
  TByColor = array[TColor] of string;
  TDynamic = array of array of Integer;
  TPacked = packed array[0..7] of Boolean;
  PInteger = ^Integer;
  PPoint = ^TPoint;
  TPoint = record X, Y: Integer end;
  TName = string[32];
  TText = AnsiString;
  TWide = WideString;
  TAnyValue = Variant;
  TOle = OleVariant;
  TFloat = Extended;
  TMoney = Currency;
  TCount = Cardinal;
  TFlag = LongBool;
  TIntFile = file of Integer;
  TUntypedFile = file;
  TTypeOfInt = type of Integer;
  TStrongInt = type Integer;
  TNotify = procedure(Sender: TObject) of object;
  TCallback = function(const A: Integer; var B: string): Boolean; stdcall;
  TSimpleProc = procedure;
  TFunc = reference to function(X: Integer): Integer;
  TProc = reference to procedure;
  TList<T> = class
  end;
  TPair<TKey, TValue>= record Key: TKey; Value: TValue; end;
  TIntList = TList<Integer>;
  TNested = TList<TList<string>>;
  TQualified = System.Integer;

var
  Counts: array[TColor] of Integer;
  Grid: TMatrix;
  P: PInteger;

begin
end.
