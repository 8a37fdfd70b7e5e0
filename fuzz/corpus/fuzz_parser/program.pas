program P;
uses Used;
type
  TColor = (Red, Green = 5);
  TColors = set of TColor;
  TNode = class(TObject)
  private
    FNext: TNode;
    FA, FB: Integer;
    function GetNext: TNode;
  public
    constructor Create;
    property Next: TNode read GetNext write FNext;
  end;
const
  Max: Integer = 10;
constructor TNode.Create;
begin
  inherited Create;
end;
function TNode.GetNext: TNode;
begin
  Result := FNext;
end;
procedure Run(a: Integer; var b: Double; items: array of Integer);
var
  i: Integer;
  n: TNode;
begin
  for i := 1 to Max do
    if (a < i) and (i mod 2 = 0) then b := b + items[i, a] * 1.5 else break;
  while a > 0 do a := a - 1;
  repeat a := -a until a >= 0;
  case a of 1, 2..3: a := 0; else a := 1 end;
  try n := TNode.Create; n.Next.Next := nil finally exit end;
  b := 'x' + 'y'#13;
end;
begin
  Run($FF, 2147483648, [1, 2]);
end.
