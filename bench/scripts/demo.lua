-- The sample program (examples/demo.pas): the sum of 1 to 1000000 in a loop.
local function main()
  local sum = 0
  for i = 1, 1000000 do
    sum = sum + i
  end
  print("Sum: " .. sum)
end
main()
