// A unit of its own: shape classes that programs use with `uses Geometry;`. The file is found
// next to the program (or on a search path given with -I), named after the unit plus ".pas".
unit Geometry;

interface

type
  TShape = class
  private
    FName: String;
  public
    constructor Create(AName: String);
    function Area: Double; virtual;
    function Describe: String;
    property Name: String read FName;
  end;

  TRectangle = class(TShape)
  private
    FWidth, FHeight: Double;
  public
    constructor Create(AWidth, AHeight: Double);
    function Area: Double; override;
  end;

  TCircle = class(TShape)
  private
    FRadius: Double;
  public
    constructor Create(ARadius: Double);
    function Area: Double; override;
  end;

implementation

constructor TShape.Create(AName: String);
begin
  inherited Create;
  FName := AName;
end;

function TShape.Area: Double;
begin
  Result := 0;
end;

function TShape.Describe: String;
begin
  Result := FName + ' with area ' + Area;
end;

constructor TRectangle.Create(AWidth, AHeight: Double);
begin
  inherited Create('rectangle');
  FWidth := AWidth;
  FHeight := AHeight;
end;

function TRectangle.Area: Double;
begin
  Result := FWidth * FHeight;
end;

constructor TCircle.Create(ARadius: Double);
begin
  inherited Create('circle');
  FRadius := ARadius;
end;

function TCircle.Area: Double;
begin
  Result := 3.14159 * FRadius * FRadius;
end;

end.
