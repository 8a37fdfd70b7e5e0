x := ((((a + b) * c) - d) div e);
if a < b then f(x:10:2) else g<T>(y);
