program P; procedure R(a: array of Integer; x: Integer); begin x := -(-a[0])[0]; x := -(a)[1, 2]; end; begin end.
