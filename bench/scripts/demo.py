# The sample program (examples/demo.pas): the sum of 1 to 1000000 in a loop.
def main():
    total = 0
    for i in range(1, 1000001):
        total = total + i
    print("Sum: " + str(total))
main()
