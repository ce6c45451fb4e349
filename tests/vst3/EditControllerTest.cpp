// The controller half as hosts and validators read it: parameter infos,
// string and plain-value conversions, units and program lists, and the
// connection of the two halves through a host's proxy.

#include "Vst3RawHost.h"

#include <cmath>
#include <set>

using namespace vst3raw;

namespace
{
    // Each test gets this fixture with a directly connected instance. SetUp fails the test when
    // there is no controller or no parameters, so test bodies can use params and controller()
    // without further checks.
    struct Vst3Controller : ::testing::Test
    {
        void SetUp() override
        {
            // A fatal failure here stops SetUp, and Google Test then does not run the test body.
            ASSERT_TRUE (instance.controller);
            params = instance.parameters();
            ASSERT_FALSE (params.empty());
        }

        IEditController& controller() { return *instance.controller; }

        // Normalised values to try: every step of a discrete parameter (at
        // most 17 of them), a spread for a continuous one.
        static std::vector<double> samplePoints (const ParameterInfo& info)
        {
            std::vector<double> points;
            // For stepCount 1..16 this gives stepCount+1 evenly spaced points, e.g. 0, 0.25, 0.5,
            // 0.75 and 1 for stepCount 4. Continuous parameters (stepCount 0) and those with more
            // than 16 steps get the fixed spread.
            if (info.stepCount > 0 && info.stepCount <= 16)
                for (int32 k = 0; k <= info.stepCount; ++k)
                    points.push_back ((double) k / info.stepCount);
            else
                points = { 0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0 };
            return points;
        }

        // Google Test builds a new fixture for every test, so each test starts from a fresh
        // instance at its defaults.
        Instance instance { Connection::direct };
        std::vector<ParameterInfo> params;
    };

    std::string paramString (IEditController& c, ParamID id, double v)
    {
        // The buffer is zeroed, so a failed call converts an empty string; the failure is still
        // recorded.
        String128 text {};
        EXPECT_EQ (c.getParamStringByValue (id, v, text), kResultOk) << "id " << id << " at " << v;
        return toUtf8 (text);
    }
} // namespace

TEST_F (Vst3Controller, ParameterInfos)
{
    // One entry beyond numParameters is expected, for the bypass.
    ASSERT_EQ (params.size(), (size_t) bundleUnderTest().numParameters + 1) << "the parameters and the bypass";

    std::set<ParamID> ids;
    std::set<std::string> titles;
    int bypassCount = 0;
    for (size_t i = 0; i < params.size(); ++i)
    {
        const auto& p = params[i];
        const auto title = toUtf8 (p.title);
        SCOPED_TRACE ("index " + std::to_string (i) + " \"" + title + "\"");

        EXPECT_FALSE (title.empty());
        // insert returns false in second for a value already present, so a repeat is reported at
        // the index where it occurs again.
        EXPECT_TRUE (titles.insert (title).second) << "title used twice";
        EXPECT_TRUE (ids.insert (p.id).second) << "id " << p.id << " used twice";
        EXPECT_LE (p.id, 0x7fffffffu) << "ids with the top bit set are reserved for hosts";
        EXPECT_GE (p.stepCount, 0);
        EXPECT_GE (p.defaultNormalizedValue, 0.0);
        EXPECT_LE (p.defaultNormalizedValue, 1.0);
        if (p.stepCount > 0)
        {
            // The default times stepCount must land on a whole step. With stepCount 4, a default
            // of 0.5 gives 2.0 and passes, while 0.3 gives 1.2 and fails.
            const double steps = p.defaultNormalizedValue * p.stepCount;
            EXPECT_NEAR (steps, std::round (steps), 1.0e-6) << "default between two steps";
        }

        EXPECT_FALSE ((p.flags & ParameterInfo::kIsReadOnly) && (p.flags & ParameterInfo::kCanAutomate));
        EXPECT_FALSE (p.flags & ParameterInfo::kIsProgramChange) << "one program needs no program change parameter";

        // The bypass is exempt from the automatable and visible checks below; every other
        // parameter must meet them.
        if (p.flags & ParameterInfo::kIsBypass)
        {
            ++bypassCount;
            EXPECT_EQ (p.stepCount, 1) << "bypass is a switch";
            EXPECT_EQ (p.defaultNormalizedValue, 0.0) << "not bypassed by default";
        }
        else
        {
            EXPECT_TRUE (p.flags & ParameterInfo::kCanAutomate);
            EXPECT_FALSE (p.flags & ParameterInfo::kIsHidden);
        }

        // A fresh instance starts at the declared defaults.
        EXPECT_NEAR (controller().getParamNormalized (p.id), p.defaultNormalizedValue, 1.0e-6);
    }
    EXPECT_EQ (bypassCount, 1);
}

TEST_F (Vst3Controller, StringConversionsRoundTrip)
{
    auto& c = controller();
    for (const auto& p : params)
    {
        SCOPED_TRACE (toUtf8 (p.title));
        for (const double v : samplePoints (p))
        {
            // value -> text -> value -> text gives the same text, and for a
            // discrete parameter the same step.
            const auto text = paramString (c, p.id, v);
            EXPECT_FALSE (text.empty()) << "at " << v;

            // chars holds the converted text, and data() points into it for the duration of the
            // call.
            auto chars = toTChars (text);
            // Starting at -1.0, outside 0..1, means a call that reports success without writing
            // fails the range checks.
            ParamValue back = -1.0;
            ASSERT_EQ (c.getParamValueByString (p.id, chars.data(), back), kResultOk) << text;
            EXPECT_GE (back, 0.0) << text;
            EXPECT_LE (back, 1.0) << text;
            // The texts are compared, not the values, so continuous parameters pass if they round
            // to the same display. Discrete ones must also return the same value, as checked next.
            EXPECT_EQ (paramString (c, p.id, back), text) << "at " << v << " -> " << back;
            // The step limit matches samplePoints, so only parameters sampled step by step must
            // round-trip exactly.
            if (p.stepCount > 0 && p.stepCount <= 16)
                EXPECT_NEAR (back, v, 1.0e-6) << text;
        }
    }

    // Text that is no value at all (typed into a host's value field) gives
    // a legal value or an error, nothing worse. ("nan" is passed through as
    // NaN by the standard float parameters' text parser; a NaN value reaching
    // the processor is covered by the audio tests.)
    for (const char* junk : { "", "garbage", "-1e40", "1e40", "inf", "-inf" })
    {
        auto chars = toTChars (junk);
        std::vector<std::string> offenders;
        for (const auto& p : params)
        {
            ParamValue v = 0.5;
            // An error return is acceptable; only success with a value outside 0..1 counts. The
            // negated range test also catches NaN, because every comparison with NaN is false.
            if (c.getParamValueByString (p.id, chars.data(), v) == kResultOk && ! (v >= 0.0 && v <= 1.0))
                offenders.push_back (toUtf8 (p.title) + " gave " + std::to_string (v));
        }
        // Google Test evaluates the streamed message only when the expectation fails, so front()
        // is reached only when offenders is non-empty.
        EXPECT_TRUE (offenders.empty()) << "\"" << junk << "\" is accepted with a value outside 0..1 by "
                                        << offenders.size() << " parameters, e.g. " << offenders.front();
    }
}

TEST_F (Vst3Controller, PlainAndNormalisedValuesAgree)
{
    auto& c = controller();
    for (const auto& p : params)
    {
        SCOPED_TRACE (toUtf8 (p.title));
        // Starting at minus infinity lets the first plain value pass the ordering check.
        double previousPlain = -std::numeric_limits<double>::infinity();
        for (const double v : samplePoints (p))
        {
            const double plain = c.normalizedParamToPlain (p.id, v);
            EXPECT_TRUE (std::isfinite (plain)) << "at " << v;
            // Equal neighbours pass, so plain values must not decrease rather than strictly
            // increase.
            EXPECT_GE (plain, previousPlain) << "plain values must grow with the normalised value";
            previousPlain = plain;
            EXPECT_NEAR (c.plainParamToNormalized (p.id, plain), v, 1.0e-6) << "plain " << plain;
        }
    }
}

TEST_F (Vst3Controller, SetAndGetNormalised)
{
    auto& c = controller();
    for (const auto& p : params)
    {
        SCOPED_TRACE (toUtf8 (p.title));
        const auto points = samplePoints (p);
        // Picks the point a third of the way in: index 2, which is 0.25, from the seven-point
        // spread, and index 0, which is 0.0, for a two-step switch.
        const double v = points[points.size() / 3];
        EXPECT_EQ (c.setParamNormalized (p.id, v), kResultOk);
        EXPECT_NEAR (c.getParamNormalized (p.id), v, 1.0e-6);

        // Out-of-range requests stay in range.
        c.setParamNormalized (p.id, 1.5);
        EXPECT_LE (c.getParamNormalized (p.id), 1.0);
        c.setParamNormalized (p.id, -0.5);
        EXPECT_GE (c.getParamNormalized (p.id), 0.0);

        // Restores the default, so the instance returns to its starting values for each parameter.
        EXPECT_EQ (c.setParamNormalized (p.id, p.defaultNormalizedValue), kResultOk);
    }
}

TEST_F (Vst3Controller, UnitsAndProgramLists)
{
    // An empty result means the interface is absent, and the test is then skipped rather than
    // failed.
    auto units = queryAs<IUnitInfo> (&controller());
    if (! units)
        GTEST_SKIP() << "the controller offers no IUnitInfo";

    const auto unitCount = units->getUnitCount();
    ASSERT_GE (unitCount, 1);

    std::set<UnitID> unitIds;
    std::set<ProgramListID> listsUsedByUnits;
    std::vector<UnitInfo> infos;
    for (int32 i = 0; i < unitCount; ++i)
    {
        UnitInfo info {};
        ASSERT_EQ (units->getUnitInfo (i, info), kResultTrue) << "unit " << i;
        EXPECT_TRUE (unitIds.insert (info.id).second) << "unit id " << info.id << " used twice";
        if (info.programListId != kNoProgramListId)
            listsUsedByUnits.insert (info.programListId);
        infos.push_back (info);
    }
    // The first unit must be the root, with no parent.
    EXPECT_EQ (infos[0].id, kRootUnitId);
    EXPECT_EQ (infos[0].parentUnitId, kNoParentUnitId);
    for (size_t i = 1; i < infos.size(); ++i)
    {
        // All unit ids are collected before this loop, so a child may list its parent in any
        // order.
        EXPECT_TRUE (unitIds.count (infos[i].parentUnitId)) << "unit " << infos[i].id << " has an unknown parent";
        EXPECT_FALSE (toUtf8 (infos[i].name).empty()) << "unit " << infos[i].id << " has no name";
    }
    for (const auto& p : params)
        EXPECT_TRUE (unitIds.count (p.unitId)) << toUtf8 (p.title) << " is in unknown unit " << p.unitId;

    std::set<ProgramListID> listIds;
    int programs = 0;
    for (int32 i = 0; i < units->getProgramListCount(); ++i)
    {
        ProgramListInfo list {};
        ASSERT_EQ (units->getProgramListInfo (i, list), kResultTrue);
        listIds.insert (list.id);
        EXPECT_GE (list.programCount, 0);
        for (int32 k = 0; k < list.programCount; ++k)
        {
            String128 name {};
            ASSERT_EQ (units->getProgramName (list.id, k, name), kResultTrue) << "program " << k;
            EXPECT_FALSE (toUtf8 (name).empty()) << "program " << k << " of list " << list.id << " has no name";
            // Every program must be named "Default", and the count below allows exactly one
            // program across all lists.
            EXPECT_EQ (toUtf8 (name), "Default");
            ++programs;
        }
    }
    EXPECT_EQ (programs, 1);
    // Program lists are checked in one direction only: lists a unit names must exist, but lists
    // that no unit uses are allowed.
    for (const auto id : listsUsedByUnits)
        EXPECT_TRUE (listIds.count (id)) << "a unit names program list " << id << " that does not exist";
}

// Hosts that keep the two halves apart connect them through proxies; the
// halves then find each other only through messages the host creates.
TEST (Vst3ControllerConnection, ThroughHostProxies)
{
    // The counter is read before the instance is built, so only messages created while connecting
    // are counted.
    const int messagesBefore = hostApplication().messagesCreated.load();
    Instance instance (Connection::proxied);
    ASSERT_TRUE (instance.controller);
    ASSERT_TRUE (instance.componentSide);

    EXPECT_GT (hostApplication().messagesCreated.load(), messagesBefore);
    // Forwarding in either direction is enough, because the two counts are summed.
    EXPECT_GT (instance.controllerSide->forwarded.load() + instance.componentSide->forwarded.load(), 0);

    const auto params = instance.parameters();
    ASSERT_EQ (params.size(), (size_t) bundleUnderTest().numParameters + 1);

    // The controller follows the component's state through the proxies too.
    instance.start();
    ParameterChanges changes;
    const auto gain = instance.parameterId ("Output Gain");
    // The gain change reaches only the processor; the controller can learn it only from the
    // component state read below.
    changes.add (gain, 0.25);
    Renderer renderer (*instance.processor);
    ASSERT_EQ (renderer.process (512, nullptr, &changes), kResultOk);
    // Processing stops before getState, so the state is read while the instance is not processing.
    instance.stop();

    MemoryStream state;
    ASSERT_EQ (instance.component->getState (&state), kResultOk);
    // Rewinding makes setComponentState read the stream from its start.
    state.rewind();
    const auto result = instance.controller->setComponentState (&state);
    // kNotImplemented is tolerated as a return code, but the gain value below must still match.
    EXPECT_TRUE (result == kResultOk || result == kNotImplemented) << result;
    EXPECT_NEAR (instance.controller->getParamNormalized (gain), 0.25, 1.0e-6);
}
