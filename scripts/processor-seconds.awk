# The processor seconds, user and system, in the output of the shell's times builtin: the
# second line is what the shell's waited-for commands used, "1m2.5s" or "1m2.500000s" per field.
NR == 2 {
    t = 0
    for (i = 1; i <= 2; i++) {
        split($i, f, "m")
        t += f[1] * 60 + f[2]
    }
    printf "%d", t
}
