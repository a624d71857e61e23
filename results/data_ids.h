// The data ids by which every contoured, graphed, queried or exported quantity is known, with
// the names and title lines under which the quantities are shown.
#pragma once

#include <QString>

namespace dataid {

constexpr int kSigma1 = 6011;
constexpr int kSigma3 = 6012;
constexpr int kSigmaZ = 6013;
constexpr int kStrengthFactor = 6014;
constexpr int kHorizontalDisplacementAbs = 6015;
constexpr int kVerticalDisplacementAbs = 6016;
constexpr int kTotalDisplacement = 6017;
constexpr int kUserData = 6018;
constexpr int kUbiquitousJointsFactor = 6019;
constexpr int kTotalHead = 6022;
constexpr int kPressureHead = 6023;
constexpr int kPorePressure = 6028;
constexpr int kUserDataAlternate = 6029;
constexpr int kYieldedElements = 6032;
constexpr int kHorizontalDisplacement = 6037;
constexpr int kVerticalDisplacement = 6038;
constexpr int kMeanStress = 6044;
constexpr int kHorizontalDischargeAbs = 6020;
constexpr int kVerticalDischargeAbs = 6021;
constexpr int kTotalDischarge = 6024;
constexpr int kEffectiveSigma1 = 6025;
constexpr int kEffectiveSigma3 = 6026;
constexpr int kEffectiveSigmaZ = 6027;
constexpr int kVolumetricStrain = 6034;
constexpr int kMaxShearStrain = 6035;
constexpr int kHorizontalGradient = 6039;
constexpr int kVerticalGradient = 6040;
constexpr int kTotalGradient = 6041;
constexpr int kHorizontalPermeability = 6042;
constexpr int kVerticalPermeability = 6043;
constexpr int kDeviatoricStress = 6045;
constexpr int kEffectiveMeanStress = 6046;
constexpr int kEffectiveDeviatoricStress = 6047;
constexpr int kHorizontalGradientAbs = 6048;
constexpr int kVerticalGradientAbs = 6049;
constexpr int kHorizontalDischarge = 6050;
constexpr int kVerticalDischarge = 6051;
constexpr int kFirstContour = 6011;
constexpr int kLastContour = 6051;
constexpr int kFirstBolt = 6081;
constexpr int kFirstJoint = 6087;
constexpr int kFirstLiner = 6091;
constexpr int kLastLiner = 6099;
constexpr int kShearStrengthReductionChart = 9153;
constexpr int kLoadDisplacementChart = 9154;
constexpr int kConvergenceChart = 9155;

// The two ids that show a user data function.
constexpr bool IsUserDataType(int id)
{
    return id == kUserData || id == kUserDataAlternate;
}

} // namespace dataid

// Which unit of the document's unit system a quantity is measured in.
enum class DataUnitKind { None, Pressure, Length, Flux, Percent };

struct DataNameLines
{
    QString line1;
    QString line2;
    DataUnitKind units = DataUnitKind::None;
};

bool IsUserDataId(int id);
// The one-line name of a quantity; empty for ids without a name and for user data.
QString GetDataNameById(int id);
// The name with the user data title filled in ("User Data - title").
QString GetDataName(int id, const QString *userDataTitle);
// The two title lines and the unit of the title; for user data, line 2 is the title.
DataNameLines GetDataNameLines(int id, const QString *userDataTitle);
// The unit shown after a value in data tips.
DataUnitKind GetDataUnitLabelKind(int id);
