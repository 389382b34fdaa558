#include "scenario/FdsInputNames.h"

#include <algorithm>
#include <string>

#include "scenario/FdsKeywords.h"
#include "scenario/FlatTable.h"

namespace fds {

namespace {

// Groups the simulator reads besides the keyword set's: the y and z grid transforms
// next to TRNX, the comma-separated velocity input, and the evacuation groups that ship
// with FDS 5 (FDS+Evac). A file using them is not wrong.
constexpr std::string_view kMoreGroups[] = {
    "TRNY", "TRNZ", "CSVF", "EVAC", "EVHO", "EXIT", "DOOR", "ENTR", "CORR", "STRS", "PERS", "EDEV",
};

// FDS 5 parameters the keyword set does not list, taken from the simulator's published
// namelist declarations and its user guide, group by group.
constexpr std::string_view kMoreParameters[] = {
    // HEAD, TIME, MESH, MULT, TRNX/Y/Z
    "EVAC_DT_FLOWFIELD", "EVAC_DT_STEADY_STATE", "EVACUATION", "EVAC_HUMANS", "EVAC_Z_OFFSET",
    "LEVEL", "MULT_ID",
    // MISC
    "C_FORCED", "C_HORIZONTAL", "C_VERTICAL", "CHECK_HT", "CHECK_VN", "CLIP_MASS_FRACTION",
    "EVACUATION_DRILL", "EVACUATION_MC_MODE", "EVAC_PRESSURE_ITERATIONS", "EVAC_TIME_ITERATIONS",
    "FORCE_VECTOR", "GAMMA", "HRRPUV_MAX_SMV", "MAXIMUM_VISIBILITY", "NO_EVACUATION", "NSTRATA",
    "OVERWRITE", "PARTICLE_CFL", "PERIODIC_TEST", "PROJECTION", "RADIATION", "RUN_AVG_FAC",
    "SHARED_FILE_SYSTEM", "SMOKE_ALBEDO", "TERRAIN_CASE", "TERRAIN_IMAGE", "UVW_FILE",
    "VEG_LEVEL_SET", "VISIBILITY_FACTOR", "WFDS", "WIND_ONLY", "AL2O3", "ALLOW_SURFACE_DROPLETS",
    "BACKGROUND_SPECIES", "Y_CO2_INFTY", "Y_O2_INFTY", "MW_BACKGROUND", "CHECK_POISSON",
    // DUMP
    "DEBUG", "DT_DEVC_LINE", "DT_SL3D", "DT_VEG", "PLOT3D_PART_ID", "RENDER_FILE", "SIG_FIGS",
    "SIG_FIGS_EXP", "TIMING", "VELOCITY_ERROR_FILE", "EB_PART_FILE", "SMOKEVIEW_BIN_FILES",
    // PRES, RADI
    "FISHPAK_BC", "ITERATE_PRESSURE", "MAX_PRESSURE_ITERATIONS", "RELAXATION_FACTOR",
    "VELOCITY_TOLERANCE", "SCARC_METHOD", "NUMBER_INITIAL_ITERATIONS", "RADIATION_ITERATIONS",
    "MIE_MINIMUM_DIAMETER", "MIE_MAXIMUM_DIAMETER", "MIE_NDG",
    // SPEC, REAC
    "AEROSOL", "BACKGROUND", "MEAN_DIAMETER", "SPECIFIC_HEAT_LIQUID", "DENSITY_LIQUID",
    "VAPORIZATION_TEMPERATURE", "VOLUME_FRACTION", "ENTHALPY_OF_FORMATION", "N",
    "EQUATION", "FYI", "SPEC_ID_NU", "SPEC_ID_N_S", "NU", "N_S", "THIRD_BODY", "TAU_CHEM",
    "TAU_FLAME", "SOOT_H_FRACTION", "CHECK_ATOM_BALANCE", "REAC_ATOM_ERROR", "REAC_MASS_ERROR",
    "HEAT_OF_COMBUSTION", "Y_F_INLET", "RAMP_CP", "RAMP_CP_L", "RAMP_D", "RAMP_K", "RAMP_MU",
    // MATL
    "REFERENCE_RATE", "N_O2", "GAS_DIFFUSION_DEPTH", "NU_SPEC", "SPEC_ID", "PART_ID", "ADJUST_H",
    "MATL_ID", "NU_MATL", "HEAT_OF_REACTION", "ALLOW_SHRINKING", "ALLOW_SWELLING",
    // SURF
    "VOLUME_FLOW", "MASS_FLUX", "HEAT_TRANSFER_COEFFICIENT", "RAMP_EF", "RAMP_PART", "TAU_EF",
    "EXTINCTION_TEMPERATURE", "DEFAULT", "RADIUS", "WIDTH", "TGA_ANALYSIS", "TGA_HEATING_RATE",
    "MINIMUM_LAYER_THICKNESS", "PARTICLE_SURFACE_DENSITY", "TMP_GAS_BACK", "VEL_GRAD",
    "HRRPUA", "MLRPUA", "SPREAD_RATE", "XYZ", "POROUS", "LEAK_PATH", "WALL_POINTS",
    "FIRELINE_MLR_MAX", "VEGETATION", "INNER_RADIUS", "HEAT_OF_VAPORIZATION",
    "NUMBER_PARTICLES_PER_SECOND", "PARTICLES_PER_SECOND", "N_LAYER_CELLS_MAX", "SURF_ID",
    "EMISSIVITY_BACK", "L_EDDY", "N_EDDY", "VEL_RMS", "REYNOLDS_STRESS", "TEXTURE_MAP",
    // OBST, VENT, HOLE, INIT, ZONE
    "ID", "COLOR", "RGB", "TRANSPARENCY", "OUTLINE", "EVACUATION", "MB", "IOR", "DYNAMIC_PRESSURE",
    "PRESSURE_RAMP", "TMP_EXTERIOR", "TMP_EXTERIOR_RAMP", "PERIODIC", "HRRPUV",
    "NUMBER_INITIAL_PARTICLES", "PARTICLE_ID", "DX", "DY", "DZ", "N_PARTICLES", "LEAK_AREA",
    // PART
    "BREAKUP", "BREAKUP_RATIO", "BREAKUP_GAMMA_D", "BREAKUP_SIGMA_D", "DENSE_VOLUME_FRACTION",
    "DRAG_COEFFICIENT", "HEAT_TRANSFER_COEFFICIENT", "ORIENTATION", "PROP_ID", "SPECIFIC_HEAT",
    "DENSITY", "TREE", "VEG_SV", "VEG_MOISTURE", "VEG_CHAR_FRACTION", "VEG_DRAG_COEFFICIENT",
    "VEG_INITIAL_TEMPERATURE", "VEG_BULK_DENSITY", "VEG_DEGRADATION", "VEG_FUEL_GEOM",
    "CTRL_ID", "DEVC_ID", "RADIATIVE_PROPERTY_TABLE", "CHECK_DISTRIBUTION", "CNF_RAMP_ID",
    "DIAMETER_DISTRIBUTION", "SURFACE_TENSION", "N_STRATA",
    // PROP, DEVC, CTRL
    "MASS_FLOW_RATE", "PARTICLE_VELOCITY", "PART_ID", "SPRAY_PATTERN_SHAPE", "SPRAY_PATTERN_MU",
    "SPRAY_PATTERN_BETA", "FED_ACTIVITY", "P0", "PX", "PXX", "VIEW_ANGLE", "INITIAL_TEMPERATURE",
    "CONVERSION_FACTOR", "UNITS", "OUTPUT", "RELATIVE", "HIDE_COORDINATES", "NO_UPDATE_DEVC_ID",
    "NO_UPDATE_CTRL_ID", "POINTS", "SMOOTHING_FACTOR", "X_ID", "Y_ID", "Z_ID", "DUCT_ID",
    "NODE_ID", "QUANTITY2", "CONSTANT", "PROPORTIONAL_GAIN", "INTEGRAL_GAIN",
    "DIFFERENTIAL_GAIN", "TARGET_VALUE", "CELL_L", "DEPTH", "DB", "LATCH", "TIME_HISTORY",
    // RAMP, TABL, output groups
    "NUMBER_INTERPOLATION_POINTS", "AGL_SLICE", "MAXIMUM_VALUE", "MINIMUM_VALUE", "PART_ID",
    "TIME_AVERAGED",
};

struct Tables {
  scenario::FlatTable<bool> groups;
  scenario::FlatTable<bool> parameters;
  std::vector<std::string_view> ordered;  // parameters, each once
  std::vector<std::string> owned;         // keyword names rewritten without an index

  Tables() {
    for (const char* g : kGroupNames) groups.Insert(std::string_view(g).substr(1), true);
    for (std::string_view g : kMoreGroups) groups.Insert(g, true);
    owned.reserve(kParameterNameCount);
    auto add = [&](std::string_view name) {
      if (parameters.Insert(name, true).second) ordered.push_back(name);
    };
    for (const char* p : kParameterNames) {
      std::string_view name(p);
      // "MASS_FLUX(I)" is coloured with its index; as a name it is MASS_FLUX.
      if (std::size_t paren = name.find('('); paren != std::string_view::npos) {
        owned.emplace_back(name.substr(0, paren));
        continue;
      }
      add(name);
    }
    for (const std::string& o : owned) add(o);
    for (std::string_view p : kMoreParameters) add(p);
  }
};

const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

}  // namespace

bool IsInputGroup(std::string_view name) { return TheTables().groups.Find(name) != nullptr; }

bool IsKnownParameter(std::string_view upperName) {
  return TheTables().parameters.Find(upperName) != nullptr;
}

const std::vector<std::string_view>& KnownParameters() { return TheTables().ordered; }

}  // namespace fds
