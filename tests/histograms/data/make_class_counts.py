# Writes class_counts.txt: data sets with the class counts numpy gives for them. Each case is
# "case <xmin> <xmax> <n>", a line of values and a line of n + 1 counts. Run with Debian's python3
# and python3-numpy; the test compares the program's counts with these exactly.
import numpy as np

rng = np.random.default_rng(20261216)
cases = []
# Normal data on a neat axis, values on the class bounds, data beyond both axis ends.
cases.append((0.0, 10.0, 25, np.round(rng.normal(5.0, 1.5, 400), 3)))
h = 10.0 / 50
bounds = np.array([(2 * k - 1) * h for k in range(1, 26)])
cases.append((0.0, 10.0, 25, np.concatenate([bounds, np.round(rng.uniform(-1, 11, 100), 2)])))
cases.append((-2.5, 2.5, 50, np.round(rng.normal(0.0, 0.8, 1000), 4)))
cases.append((100.0, 200.0, 100, np.round(rng.lognormal(5.0, 0.2, 2000), 1)))
cases.append((0.0, 1.0, 10, np.round(rng.uniform(0, 1, 37), 6)))

with open("class_counts.txt", "w") as out:
    for xmin, xmax, n, x in cases:
        x = np.sort(np.array([float(repr(v)) for v in x]))
        h = (xmax - xmin) / (2.0 * n)
        edges = np.array([(2.0 * k - 1) * h + xmin for k in range(0, n + 2)])
        idx = np.searchsorted(edges[1 : n + 1], x, side="left")
        counts = np.bincount(idx, minlength=n + 1)
        out.write("case %r %r %d\n" % (xmin, xmax, n))
        out.write(" ".join(repr(float(v)) for v in x) + "\n")
        out.write(" ".join(str(int(c)) for c in counts) + "\n")
