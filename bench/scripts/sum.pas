program demo;

uses
	System.SysUtils;

	procedure Main();
	var i, sum : Int64;
	begin
		sum := 0;
		for i := 1 to 1000000 do
		  sum := sum + i;

		System.WriteLn('Sum: ' + sum);
	end;

begin
	Main();
end.
