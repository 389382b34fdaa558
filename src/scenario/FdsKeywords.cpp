#include "scenario/FdsKeywords.h"

#include "base/TypeInfo.h"

namespace fds {

const char* const kGroupNames[kGroupNameCount] = {
    "&BNDF", "&CLIP", "&CTRL", "&DEVC", "&DUMP", "&HEAD", "&HOLE", "&INIT", "&ISOF", "&MATL",
    "&MESH", "&MISC", "&MULT", "&OBST", "&PART", "&PRES", "&PROF", "&PROP", "&RADI", "&RAMP",
    "&REAC", "&SLCF", "&SPEC", "&SURF", "&TAIL", "&TABL", "&TIME", "&TRNX", "&VENT", "&ZONE",
};

const char* const kParameterNames[kParameterNameCount] = {
    "CELL_CENTERED", "FYI", "PART_ID", "PROP_ID", "RECOUNT_DRIP", "QUANTITY", "SPEC_ID",
    "MAXIMUM_DENSITY", "MAXIMUM_MASS_FRACTION", "MAXIMUM_TEMPERATURE", "MINIMUM_DENSITY",
    "MINIMUM_MASS_FRACTION", "MINIMUM_TEMPERATURE", "DELAY", "FUNCTION_TYPE", "ID",
    "SURF_ID6", "INITIAL_STATE", "INPUT_ID", "LATCH", "N", "ON_BOUND", "RAMP_ID",
    "BYPASS_FLOWRATE", "CTRL_ID", "DEVC_ID", "DEPTH", "FLOWRATE", "IOR", "MATL_ID",
    "ORIENTATION", "ROTATION", "SETPOINT", "STATISTICS", "SURF_ID", "TIME_AVERAGED",
    "TRIP_DIRECTION", "VELO_INDEX", "XB", "XYZ", "CHECK_VOLUME_FLOW", "COLUMN_DUMP_LIMIT",
    "CTRL_COLUMN_LIMIT", "DEVC_COLUMN_LIMIT", "DT_BNDF", "DT_CTRL", "DT_DEVC", "DT_FLUSH",
    "DT_HRR", "DT_ISOF", "DT_MASS", "DT_PART", "DT_PL3D", "DT_PROF", "DT_RESTART", "DT_SLCF",
    "FLUSH_FILE_BUFFERS", "MASS_FILE", "MAXIMUM_DROPLETS", "NFRAMES", "PLOT3D_QUANTITY",
    "PLOT3D_SPEC_ID", "PLOT3D_VELO_INDEX", "SMOKE3D", "SMOKE3D_QUANTITY", "SMOKE3D_SPEC_ID",
    "STATE_FILE", "STATUS_FILES", "WRITE_XYZ", "CHID", "TITLE", "COLOR", "RGB",
    "TRANSPARENCY", "DENSITY", "MASS_FRACTION", "MASS_PER_VOLUME", "TEMPERATURE", "VALUE",
    "A", "ABSORPTION_COEFFICIENT", "BOILING_TEMPERATURE", "CONDUCTIVITY", "CONDUCTIVITY_RAMP",
    "E", "EMISSIVITY", "HEATING_RATE", "HEAT_OF_COMBUSTION", "HEAT_OF_REACTION",
    "INITIAL_VAPOR_FLUX", "THRESHOLD_TEMPERATURE", "N_REACTIONS", "N_S", "N_T", "NU_FUEL",
    "NU_GAS", "NU_RESIDUE", "NU_WATER", "PYROLYSIS_RANGE", "RESIDUE", "SPECIFIC_HEAT",
    "SPECIFIC_HEAT_RAMP", "CYLINDRICAL", "IJK", "MPI_PROCESS", "ALLOW_UNDERSIDE_DROPLETS",
    "ASSUMED_GAS_TEMPERATURE", "BACKGROUND_SPECIES", "BAROCLINIC", "BNDF_DEFAULT", "CFL_MAX",
    "CFL_MIN", "CSMAG", "CO_PRODUCTION", "DNS", "GROUND_LEVEL", "GVEC", "H_FIXED", "HUMIDITY",
    "ISOTHERMAL", "LAPSE_RATE", "LES", "NOISE", "PR", "P_INF", "POROUS_FLOOR",
    "PRESSURE_CORRECTION", "RADIATION", "RAMP_GX", "RAMP_GY", "RAMP_GZ", "RESTART",
    "RESTART_CHID", "SC", "SOLID_PHASE_ONLY", "STRATIFICATION", "SUPPRESSION", "SURF_DEFAULT",
    "TEXTURE_ORIGIN", "THICKEN_OBSTRUCTIONS", "TMPA", "U0", "V0", "W0", "VISCOSITY", "VN_MAX",
    "VN_MIN", "DXB", "DX", "DY", "DZ", "DX0", "DY0", "DZ0", "I_LOWER", "I_UPPER", "J_LOWER",
    "J_UPPER", "K_LOWER", "K_UPPER", "N_LOWER", "N_UPPER", "ALLOW_VENT", "BNDF_FACE",
    "BNDF_OBST", "BULK_DENSITY", "OUTLINE", "PERMIT_HOLE", "REMOVABLE", "SAWTOOTH", "MULT_ID",
    "SURF_IDS", "SURF_ID6", "THICKEN", "AGE", "DIAMETER", "DRAG_LAW", "DROPLETS_PER_SECOND",
    "DT_INSERT", "EVAPORATE", "FUEL", "GAMMA_D", "HEAT_OF_VAPORIZATION",
    "H_V_REFERENCE_TEMPERATURE", "HORIZONTAL_VELOCITY", "INITIAL_TEMPERATURE", "MASSLESS",
    "MASS_PER_TIME", "MAXIMUM_DIAMETER", "MINIMUM_DIAMETER", "MELTING_TEMPERATURE",
    "MONODISPERSE", "NUMBER_INITIAL_DROPLETS", "QUANTITIES", "SAMPLING_FACTOR", "SIGMA_D",
    "STATIC", "USER_DRAG_COEFFICIENT", "VERTICAL_VELOCITY", "WATER", "ACTIVATION_TEMPERATURE",
    "ACTIVATION_OBSCURATION", "ALPHA_C", "ALPHA_E", "BETA_C", "BETA_E", "BEAD_DIAMETER",
    "BEAD_EMISSIVITY", "CABLE_DIAMETER", "CABLE_FAILURE_TEMPERATURE",
    "CABLE_JACKET_THICKNESS", "CABLE_MASS_PER_LENGTH", "C_FACTOR", "CHARACTERISTIC_VELOCITY",
    "DROPLET_VELOCITY", "FLOW_RATE", "FLOW_RAMP", "FLOW_TAU", "GAUGE_TEMPERATURE",
    "INITIAL_TEMPERATURE", "K_FACTOR", "LENGTH", "OFFSET", "OPERATING_PRESSURE",
    "ORIFICE_DIAMETER", "PDPA_END", "PDPA_M", "PDPA_RADIUS", "PDPA_START", "RTI",
    "SMOKEVIEW_ID", "SMOKEVIEW_PARAMETERS", "SPRAY_ANGLE", "SPRAY_PATTERN_TABLE",
    "STATE_INDEX", "TEXTURE_MAP", "ANGLE_INCREMENT", "CH4_BANDS", "KAPPA0", "NMIEANG",
    "NUMBER_RADIATION_ANGLES", "PATH_LENGTH", "RADIATIVE_FRACTION", "RADTMP",
    "TIME_STEP_INCREMENT", "WIDE_BAND_MODEL", "F", "T", "X", "BOF", "C", "C_EDC", "CO_YIELD",
    "CRITICAL_FLAME_TEMPERATURE", "EDDY_DISSIPATION", "EPUMO2", "H", "H2_YIELD",
    "HRRPUA_SHEET", "HRRPUV_AVERAGE", "HRRPUV_AVERAGE_TIME", "IDEAL", "MAXIMUM_VISIBILITY",
    "MW_OTHER", "NU", "O", "OTHER", "OXIDIZER", "SOOT_YIELD", "SOOT_H_FRACTION",
    "VISIBILITY_FACTOR", "X_O2_LL", "Y_F_INLET", "Y_F_LFL", "Y_O2_INFTY", "MESH_NUMBER",
    "PBX", "PBY", "PBZ", "VECTOR", "ABSORBING", "CONDUCTIVITY", "DIFFUSIVITY", "EPSILONKLJ",
    "FORMULA", "MASS_EXTINCTION_COEFFICIENT", "MASS_FRACTION_0", "MW",
    "REFERENCE_TEMPERATURE", "SPECIFIC_ENTHALPY", "SIGMALJ", "ADIABATIC", "BACKING",
    "BURN_AWAY", "CELL_SIZE_FACTOR", "CONVECTIVE_HEAT_FLUX", "DUCT_PATH", "E_COEFFICIENT",
    "EXTERNAL_FLUX", "FREE_SLIP", "GEOMETRY", "HRRPUA", "IGNITION_TEMPERATURE",
    "LAYER_DIVIDE", "LEAK_PATH", "MASS_FLUX(I)", "MASS_FLUX_TOTAL", "MATL_MASS_FRACTION",
    "MAX_PRESSURE", "MLRPUA", "NET_HEAT_FLUX", "NO_SLIP", "NPPC", "PARTICLE_MASS_FLUX",
    "POROUS", "PLE", "PROFILE", "RAMP_MF", "RAMP_Q", "RAMP_T", "RAMP_V", "SHRINK",
    "STRETCH_FACTOR", "SURFACE_DENSITY", "TAU_MF", "TAU_Q", "TAU_T", "TAU_V",
    "TEXTURE_HEIGHT", "TEXTURE_WIDTH", "THICKNESS", "TMP_BACK", "TMP_FRONT", "TMP_INNER",
    "VEL", "VEL_T", "VOLUME_FLUX", "Z0", "TABLE_DATA", "DT", "LOCK_TIME_STEP",
    "RESTRICT_TIME_STEP", "SYNCHRONIZE", "T_BEGIN", "T_END", "TWFIN", "TIME_SHRINK_FACTOR",
    "WALL_INCREMENT", "CC", "IDERIV", "PC", "DYNAMIC_PRESSURE", "IOR", "MB", "PRESSURE_RAMP",
    "SPREAD_RATE", "TMP_EXTERIOR", "LEAK_AREA",
};

const char* const kOperators[kOperatorCount] = {
    "=", "/", ".TRUE.", ".FALSE.",
};

const char kDelimiters[] = "+-=*/~!%^&|()<>,;:";

namespace {

// The class descriptors live as long as the program; their names and colours are set
// right before they are registered.
ColorEntry theGroupClass;
ColorEntry theParameterClass;
ColorEntry theOperatorClass;

int RegisterClass(CMyEditTypeInfo& scheme, ColorEntry& descriptor, const char* name,
                  COLORREF color, const char* const* words, std::size_t count) {
  descriptor.name = name;
  descriptor.color = color;
  int index = scheme.AddKeywordClass(descriptor);
  // A name listed twice only gets the same class again; AddKeyword makes no second entry.
  for (std::size_t i = 0; i < count; ++i) scheme.AddKeyword(index, words[i]);
  return index;
}

}  // namespace

void RegisterKeywordSet(CMyEditTypeInfo& scheme) {
  RegisterClass(scheme, theGroupClass, "keyword", kGroupColor, kGroupNames, kGroupNameCount);
  RegisterClass(scheme, theParameterClass, "cmd", kParameterColor, kParameterNames,
                kParameterNameCount);
  RegisterClass(scheme, theOperatorClass, "operator", kOperatorColor, kOperators,
                kOperatorCount);

  scheme.SetDelimiters(kDelimiters);

  // The slash starts a comment that runs to the end of the line; the second line-comment
  // slot stays empty. FDS writes its text values in single quotes, so the second string
  // slot takes those; a slash inside one is text, not the start of a comment.
  scheme.SetMarker(MARK_LINECOMMENT1, "/", nullptr);
  scheme.SetMarker(MARK_LINECOMMENT2, "", nullptr);
  scheme.SetMarker(MARK_BRACKETS, "(", ")");
  scheme.SetMarker(MARK_STRING1, "\"", "\"");
  scheme.SetMarker(MARK_STRING2, "'", "'");

  scheme.colorTable[CLR_LINECOMMENT1].color = kCommentColor;
  scheme.colorTable[CLR_LINECOMMENT2].color = kCommentColor;
  scheme.colorTable[CLR_STRING1].color = kStringColor;
  scheme.colorTable[CLR_STRING2].color = kStringColor;
  scheme.colorTable[CLR_CARETLINE].color = kCaretLineColor;
  scheme.colorTable[CLR_NUMBER].color = kNumberColor;

  // Marker strings compare without regard to case; keyword lookup stays exact, so only
  // upper-case names are coloured.
  scheme.keywords.caseSensitiveMarkers = 0;
}

}  // namespace fds
