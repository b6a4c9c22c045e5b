stickweaver tape 1
# A hand-made tape for the host's tests: a trigger pressed in steps, the
# left stick pushed left, the controller pulled out and put back.
slot 1
rate 120
0 0 0 0 0 0
128 0 0 0 0 0
= 2
255 0 0 0 0 0
255 0 -32768 0 0 0
= 1
-
= 1
255 0 -16384 200 0 0
0 0 0 0 0 0
