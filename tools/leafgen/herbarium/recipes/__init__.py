"""The thirteen pictures: resource id, width, height and the function that draws it."""

from .flowers import pic112, pic113, pic116, pic120, pic121
from .leaves import pic109, pic110, pic111, pic114, pic115, pic117, pic118, pic119

PICTURES = [
    (109, 122, 105, pic109),
    (110, 91, 98, pic110),
    (111, 186, 82, pic111),
    (112, 101, 102, pic112),
    (113, 144, 148, pic113),
    (114, 107, 137, pic114),
    (115, 119, 116, pic115),
    (116, 128, 134, pic116),
    (117, 129, 108, pic117),
    (118, 109, 111, pic118),
    (119, 104, 115, pic119),
    (120, 114, 112, pic120),
    (121, 108, 102, pic121),
]
