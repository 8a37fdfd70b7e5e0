-- The loop that bench_executor.cpp runs on the executor:
--   for i := 1 to 10000000 do sum := sum + i
-- Prints the loop's own time in seconds and the sum.
local started = os.clock()
local sum = 0
for i = 1, 10000000 do
  sum = sum + i
end
io.write(string.format("%.9f %d\n", os.clock() - started, sum))
