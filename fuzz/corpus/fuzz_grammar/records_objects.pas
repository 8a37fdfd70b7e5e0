program Records;

type
  TPoint = record
    X, Y: Integer;
  end;

  TPacked = packed record
    Tag: Byte;
    case Kind: Byte of
      0: (I: Integer);
      1, 2: (D: Double; Name: string[20]);
      3: (Nested: record A: Integer end);
  end;

  TUnion = record
    case Integer of
      0: (Lo, Hi: Word);
      1: (Whole: Cardinal)
  end;

  TVector = record
  private
    FX: Double;
  public
    constructor Create(AX: Double);
    function Length: Double;
    class operator Add(const A, B: TVector): TVector;
    property X: Double read FX write FX;
  end;

  TRecordForward = record;

  TOldShape = object
    Width, Height: Integer;
  private
    Hidden: Boolean;
  public
    constructor Init(AW, AH: Integer);
    destructor Done; virtual;
    function Area: Integer; virtual;
    procedure Draw; virtual; abstract;
    property Size: Integer read Width write Width;
  end;

  TOldSquare = object(TOldShape)
  end;

  TOldEmpty = object end;
  TOldForward = object;

const
  Origin: TPoint = (X: 0; Y: 0);
  Corners: array[0..1] of TPoint = ((X: 1; Y: 2), (X: 3; Y: 4));
  Matrix: array[0..1, 0..1] of Integer = ((1, 0), (0, 1));
  Computed: Integer = (1 + 2) * 3;

begin
end.
