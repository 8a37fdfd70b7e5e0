unit Demo.Shapes deprecated 'use Demo.Geometry';

interface

uses
  SysUtils, Classes;

const
  Version = 2;

type
  TArea = Double;

var
  Counter: Integer;
  Shared: Integer absolute Counter;
threadvar
  PerThread: Integer;

function Area(AWidth, AHeight: Double): TArea; inline;
procedure Reset; overload;
procedure Reset(AValue: Integer); overload; stdcall;
function Legacy: Integer; platform; deprecated;

exports
  Area name 'AreaOf', Reset index 2;

implementation

uses
  Math;

function Area(AWidth, AHeight: Double): TArea;
begin
  Result := AWidth * AHeight;
end;

procedure Reset;
begin
  Counter := 0;
end;

procedure Reset(AValue: Integer);
begin
  Counter := AValue;
end;

function Legacy: Integer;
begin
  Result := -1;
end;

function External1(A: Integer): Integer; cdecl; external 'libc.so' name 'abs';
procedure External2; external;
function Later: Integer; forward;

function Later: Integer;
begin
  Result := 1;
end;

initialization
  Counter := 1;
finalization
  Counter := 0;
end.
