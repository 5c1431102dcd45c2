// The data paths that store cells, in the long-fields mode of the working data (field_modes_cases.h).
#include "field_modes_cases.h"

VELMORA_FIELD_MODES_MAIN(1)
#include "moc_field_modes_cases.cpp"
