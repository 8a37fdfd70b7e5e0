unit Classes2;

interface

type
  TBase = class;
  TBaseClass = class of TBase;

  TBase = class abstract(TObject)
  strict private
    FId: Integer;
  strict protected
    FName: string;
    class var FCount: Integer;
  private
    type TInner = record X: Integer; end;
    const Seed = 7;
    var FValue, FOther: Double;
    FItems: array of string;
    procedure SetName(const Value: string);
    function GetItem(Index: Integer): string;
  protected
    procedure Changed; virtual; abstract;
  public
    constructor Create; overload; virtual;
    constructor Create(AId: Integer); overload;
    destructor Destroy; override;
    class function Count: Integer; static;
    class procedure Clear;
    class constructor Setup;
    function Describe: string; reintroduce; overload; dynamic;
    procedure Notify(var Msg); message 1024;
    property Id: Integer read FId;
    property Name: string read FName write SetName stored True;
    property Items[Index: Integer]: string read GetItem; default;
    property Value: Double index 3 read FValue write FValue default 0 nodefault;
    class property Total: Integer read FCount;
  published
    property Other: Double read FOther write FOther stored IsStored;
  end;

  TDerived = class sealed(TBase, IInterface)
  public
    private: Integer;
    procedure Changed; override; final;
    function IInterface.QueryInterface = MyQuery;
    class operator Add(const A, B: TDerived): TDerived;
  end;

  TEmpty = class end;
  TMarker = class(TBase);

  TStringHelper = class helper for TBase
    function Shout: string;
  end;

  TGeneric<T: class, constructor; U> = class(TObject)
    FItem: T;
    function Get<V>(const AKey: V): U;
  end;

implementation

constructor TBase.Create;
begin
  inherited Create;
  FId := 0;
end;

constructor TBase.Create(AId: Integer);
begin
  Create;
  FId := AId;
end;

destructor TBase.Destroy;
begin
  inherited;
end;

class function TBase.Count: Integer;
begin
  Result := FCount;
end;

class procedure TBase.Clear;
begin
  FCount := 0;
end;

procedure TBase.SetName(const Value: string);
begin
  if FName <> Value then
  begin
    FName := Value;
    Changed;
  end;
end;

function TGeneric<T, U>.Get<V>(const AKey: V): U;
begin
  Result := Default(U);
end;

end.
