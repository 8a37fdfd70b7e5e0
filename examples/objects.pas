// Script classes as Object Pascal has them: virtual methods and their overrides, inherited,
// constructors that chain or are inherited, Free and FreeAndNil, `is` and `as`.
program Objects;

type
  TAnimal = class
  private
    FName: String;
  public
    constructor Create(AName: String);
    function Sound: String; virtual;
    function Kind: String;
    procedure Speak; virtual;
  end;

  // No constructor of its own: TDog.Create runs TAnimal.Create and still makes a TDog.
  TDog = class(TAnimal)
  public
    function Sound: String; override;
    function Kind: String;
  end;

  TPuppy = class(TDog)
  public
    constructor Create(AName: String);
    function Sound: String; override;
    procedure Speak; override;
  end;

  // No constructor anywhere: TObject.Create makes it.
  TCounter = class
  public
    FCount: Integer;
    function Next: Integer;
  end;

constructor TAnimal.Create(AName: String);
begin
  inherited Create;
  FName := AName;
  System.WriteLn('an animal called ' + FName + ' is made');
end;

function TAnimal.Sound: String;
begin
  Result := '...';
end;

// Not virtual: which Kind runs depends on the type the call is made through.
function TAnimal.Kind: String;
begin
  Result := 'animal';
end;

// Sound is virtual: the override of the object's own class runs.
procedure TAnimal.Speak;
begin
  System.WriteLn(FName + ' says ' + Sound);
end;

function TDog.Sound: String;
begin
  Result := 'woof';
end;

function TDog.Kind: String;
begin
  Result := 'dog';
end;

// Through TDog, which has no constructor, to TAnimal.Create.
constructor TPuppy.Create(AName: String);
begin
  inherited Create(AName + ' junior');
  System.WriteLn('and it is a puppy');
end;

function TPuppy.Sound: String;
begin
  Result := 'yip';
end;

// inherited runs the ancestor's Speak on this same object.
procedure TPuppy.Speak;
begin
  inherited Speak;
  System.WriteLn('and wags its tail');
end;

function TCounter.Next: Integer;
begin
  FCount := FCount + 1;
  Result := FCount;
end;

procedure Main;
var
  animal: TAnimal;
  dog: TDog;
  counter: TCounter;
  i: Integer;
begin
  animal := TDog.Create('Rex');
  animal.Speak;
  System.WriteLn(animal.Kind);
  dog := animal as TDog;
  System.WriteLn(dog.Kind);

  animal := TPuppy.Create('Bo');
  animal.Speak;
  System.WriteLn(animal is TDog);
  System.WriteLn(animal is TPuppy);
  System.WriteLn(dog is TPuppy);
  animal := nil;
  System.WriteLn(animal is TAnimal);

  counter := TCounter.Create;
  counter.Next;
  System.WriteLn(counter.Next);
  System.WriteLn(counter is TAnimal);
  counter.Free;

  // Objects freed in a loop give their memory back to the next ones.
  for i := 1 to 100000 do
  begin
    counter := TCounter.Create;
    counter.Next;
    counter.Free;
  end;
  for i := 1 to 100000 do
  begin
    counter := TCounter.Create;
    System.FreeAndNil(counter);
  end;
  // FreeAndNil leaves the variable nil.
  System.WriteLn(counter = nil);
  System.WriteLn('done');
end;

begin
  Main;
end.
