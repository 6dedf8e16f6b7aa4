"""The pressed leaves and flowers of bitmaps 109 to 121, drawn with cairo.

geometry   outlines as points: midribs, profiles, edges, petals
drawing    cairo helpers: blades, veins, stalks, flower centres, rings of petals
recipes    the thirteen pictures, one function each, and their table
render     supersampled drawing, keyed against white and dried at the rim
palette    each picture's own 256-colour palette
output     BMP, PNG and the contact sheet
"""
