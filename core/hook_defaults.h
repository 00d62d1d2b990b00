/*
 * Wraps a hook's fallback routine in a recognisable type, so that a table of std::function members
 * can later be searched for slots nobody has replaced. SetHookDefault and SetHookBaseDefault put a
 * HookDefault into a slot; a call reports the hook's name unless the base flag is set, then runs
 * the routine. HookTableRegistration files a walk for its table, and HooksHoldingTheirDefault runs
 * the filed walks: ForEachHook visits the members and HooksHoldingDefaults looks for the wrapper
 * type in each. Assigning another callable to a slot drops the wrapper, and that alone makes the
 * hook count as installed.
 */
#pragma once

// A hook's default: what a hook of a table in core/*_hooks.h, archive/*_hooks.h or
// masterdata/masterdata_calls.h holds until its owner installs the real routine. Two kinds:
// - SetHookDefault: a stand-in for a window or an action of the owner. Run, it says so by the
//   hook's name (ReportUnsetHook: on stderr in the program, a failure in the tests), then does the
//   least its callers need;
// - SetHookBaseDefault: what the base libraries do on their own, without the owner (the viewer, a
//   lower library's tests): the data it answers or keeps; it runs without a word.
// Each table registers itself (HookTableRegistration), so that one check finds every hook still
// holding a default of either kind after the program's installation, with no list kept by hand.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace zel {

// Told the table and hook of a default that ran. Empty (the program): a warning on stderr. Returns
// the reporter it replaces.
using UnsetHookReporter = std::function<void(const QString& hook)>;
// One reporter serves the whole process. A test can keep the returned one and pass it in again
// when it ends; passing an empty function brings the qWarning back.
UnsetHookReporter SetUnsetHookReporter(UnsetHookReporter reporter);
// Joins the two names with a dot: "ShellServices()" and "ShowSystemSettings" reach the reporter as
// "ShellServices().ShowSystemSettings". HookDefault is a template in this header, so the function
// it calls has to be declared here.
void ReportUnsetHook(const char* table, const char* hook);

// Left without a body on purpose of the specialisation below: only a function type such as bool()
// gives a usable wrapper, and another type fails to compile.
template <typename Signature>
struct HookDefault;

// Takes the signature apart: void(int index, QString& caption) gives Result void and Args int,
// QString&. The wrapper's type depends on the signature alone, not on the wrapped lambda, which
// lets HooksHoldingDefaults name the same type again when it searches a slot.
template <typename Result, typename... Args>
struct HookDefault<Result(Args...)> {
    // Both names are kept as bare pointers, so the text must outlive the slot and its copies;
    // string literals do.
    const char* table;
    const char* hook;
    // The fallback with its own type erased. An empty one makes the call throw
    // std::bad_function_call.
    std::function<Result(Args...)> routine;
    bool base = false;  // the base's own behaviour: runs without a report

    // The parameters have the signature's own types: a QString& stays a reference, so the fallback
    // writes straight into the caller's string, while a value parameter belongs to the wrapper.
    Result operator()(Args... args) const
    {
        // The flag is read at every call, so setting it on a wrapper already in a slot silences
        // the next call. The report comes before the routine, so it is made even when the routine
        // throws.
        if (!base)
            ReportUnsetHook(table, hook);
        // Forwarding moves value arguments on and passes references as they are. The return is
        // also valid when Result is void, so one body serves both kinds of hook.
        return routine(std::forward<Args>(args)...);
    }
};

// hooks.X = default, marked as the stand-in of table().X.
template <typename Signature, typename Routine>
void SetHookDefault(std::function<Signature>& slot, const char* table, const char* hook, Routine routine)
{
    // The aggregate is filled in member order: table, hook, routine, base. Turning the routine
    // into std::function<Signature> first gives different lambdas the same wrapper type. Storing
    // the lambda in the slot directly would make the hook look installed to the later check.
    // Whatever the slot held before is replaced.
    slot = HookDefault<Signature>{table, hook, std::function<Signature>(std::move(routine)), false};
}

// hooks.X = default, marked as the base's own behaviour for table().X.
template <typename Signature, typename Routine>
void SetHookBaseDefault(std::function<Signature>& slot, const char* table, const char* hook, Routine routine)
{
    // Only the flag differs from SetHookDefault. The wrapper type is the same, so the check still
    // lists this slot until something else is assigned to it.
    slot = HookDefault<Signature>{table, hook, std::function<Signature>(std::move(routine)), true};
}

namespace hook_detail {

// Stands for an initialiser of whatever type a member asks for: the conversion template deduces T
// from that member. It appears only inside a requires expression, which is not evaluated, so the
// missing definition is not needed at link time.
struct AnyMember {
    template <typename T>
    operator T() const;  // never defined: only counts the members
};

// True when Table can be brace-initialised with as many values as there are indices; the index
// values themselves do not matter.
template <typename Table, std::size_t... I>
constexpr bool Takes(std::index_sequence<I...>)
{
    // The comma expression throws the index away and leaves one AnyMember for it, so indices 0, 1,
    // 2 test Table{AnyMember{}, AnyMember{}, AnyMember{}}. Because Table is a template parameter,
    // a list that does not fit makes the requires expression false instead of stopping the
    // compilation.
    return requires { Table{(void(I), AnyMember{})...}; };
}

// Tries one more initialiser at a time until Table refuses. An aggregate accepts fewer
// initialisers than it has members but not more, so the last number accepted is the member count.
// With three hooks, 1, 2 and 3 fit, 4 is refused while N is 3, and 3 is returned. This rests on
// the table staying an aggregate: a constructor or a private member in it breaks the count.
template <typename Table, std::size_t N = 0>
constexpr std::size_t MemberCount()
{
    // A struct without members refuses the first initialiser and gives 0, which ForEachHook
    // rejects. The if constexpr also ends the recursion: with a plain if, the next MemberCount
    // would be instantiated even after a refusal, without end.
    if constexpr (Takes<Table>(std::make_index_sequence<N + 1>()))
        return MemberCount<Table, N + 1>();
    else
        return N;
}

// Gives back the function type inside a hook's type: std::function<bool()> yields bool(). Only
// that form is defined, so a table member of another type, such as an int, fails to compile when
// HooksHoldingDefaults visits it.
template <typename Function>
struct SignatureOf;
template <typename Signature>
struct SignatureOf<std::function<Signature>> {
    using type = Signature;
};

}  // namespace hook_detail

// Calls visit on every member of a hook table (an aggregate of std::function members).
template <typename Table, typename Visit>
void ForEachHook(Table& table, Visit&& visit)
{
    // Worked out from the type alone, so it can choose a branch at compile time. A hook added to a
    // table is picked up without a change here, as long as the total stays within the limit.
    constexpr std::size_t count = hook_detail::MemberCount<Table>();
    // Without this check a table of 0 or more than 40 members would match no branch, and the walk
    // would visit nothing without a word. To allow 41 hooks, the limit and a new branch of 41
    // names have to come together.
    static_assert(count > 0 && count <= 40, "a hook table holds 1 to 40 hooks: split it, or add a line below");
    // A structured binding must name exactly as many variables as the aggregate has members, hence
    // one branch for each count. The condition depends on Table, so the branches that do not match
    // are discarded without being instantiated; with a plain if, their wrong number of names would
    // be an error.
    if constexpr (count == 40) {
        // Bound by reference, so visit gets the table's own slots and a change made through it
        // stays in the table. A plain auto would bind to a copy.
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38, m39]
            = table;
        // The calls follow the order of declaration, m0 being the first member.
        // HooksHoldingDefaults numbers the members by counting these calls, so a swapped or
        // skipped visit would also give wrong positions.
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21); visit(m22); visit(m23); visit(m24);
        visit(m25); visit(m26); visit(m27); visit(m28); visit(m29); visit(m30); visit(m31); visit(m32);
        visit(m33); visit(m34); visit(m35); visit(m36); visit(m37); visit(m38); visit(m39);
    } else if constexpr (count == 39) {
        // The list of names and the list of visits have to end at the same index, one below the
        // count: m38 for 39 members.
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38] =
            table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21); visit(m22); visit(m23); visit(m24);
        visit(m25); visit(m26); visit(m27); visit(m28); visit(m29); visit(m30); visit(m31); visit(m32);
        visit(m33); visit(m34); visit(m35); visit(m36); visit(m37); visit(m38);
    } else if constexpr (count == 38) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21); visit(m22); visit(m23); visit(m24);
        visit(m25); visit(m26); visit(m27); visit(m28); visit(m29); visit(m30); visit(m31); visit(m32);
        visit(m33); visit(m34); visit(m35); visit(m36); visit(m37);
    } else if constexpr (count == 37) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21); visit(m22); visit(m23); visit(m24);
        visit(m25); visit(m26); visit(m27); visit(m28); visit(m29); visit(m30); visit(m31); visit(m32);
        visit(m33); visit(m34); visit(m35); visit(m36);
    } else if constexpr (count == 36) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21); visit(m22); visit(m23); visit(m24);
        visit(m25); visit(m26); visit(m27); visit(m28); visit(m29); visit(m30); visit(m31); visit(m32);
        visit(m33); visit(m34); visit(m35);
    } else if constexpr (count == 35) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21); visit(m22); visit(m23); visit(m24);
        visit(m25); visit(m26); visit(m27); visit(m28); visit(m29); visit(m30); visit(m31); visit(m32);
        visit(m33); visit(m34);
    } else if constexpr (count == 34) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21); visit(m22); visit(m23); visit(m24);
        visit(m25); visit(m26); visit(m27); visit(m28); visit(m29); visit(m30); visit(m31); visit(m32);
        visit(m33);
    } else if constexpr (count == 33) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21); visit(m22); visit(m23); visit(m24);
        visit(m25); visit(m26); visit(m27); visit(m28); visit(m29); visit(m30); visit(m31); visit(m32);
    } else if constexpr (count == 32) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30, m31] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21); visit(m22); visit(m23); visit(m24);
        visit(m25); visit(m26); visit(m27); visit(m28); visit(m29); visit(m30); visit(m31);
    } else if constexpr (count == 31) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21); visit(m22); visit(m23); visit(m24);
        visit(m25); visit(m26); visit(m27); visit(m28); visit(m29); visit(m30);
    } else if constexpr (count == 30) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21, m22, m23, m24, m25, m26, m27, m28, m29] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21); visit(m22); visit(m23); visit(m24);
        visit(m25); visit(m26); visit(m27); visit(m28); visit(m29);
    } else if constexpr (count == 29) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21, m22, m23, m24, m25, m26, m27, m28] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21); visit(m22); visit(m23); visit(m24);
        visit(m25); visit(m26); visit(m27); visit(m28);
    } else if constexpr (count == 28) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21, m22, m23, m24, m25, m26, m27] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21); visit(m22); visit(m23); visit(m24);
        visit(m25); visit(m26); visit(m27);
    } else if constexpr (count == 27) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21, m22, m23, m24, m25, m26] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21); visit(m22); visit(m23); visit(m24);
        visit(m25); visit(m26);
    } else if constexpr (count == 26) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21, m22, m23, m24, m25] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21); visit(m22); visit(m23); visit(m24);
        visit(m25);
    } else if constexpr (count == 25) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21, m22, m23, m24] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21); visit(m22); visit(m23); visit(m24);
    } else if constexpr (count == 24) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21, m22, m23] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21); visit(m22); visit(m23);
    } else if constexpr (count == 23) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21, m22] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21); visit(m22);
    } else if constexpr (count == 22) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20, m21] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20); visit(m21);
    } else if constexpr (count == 21) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19,
            m20] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19); visit(m20);
    } else if constexpr (count == 20) {
        // The compiler checks the number of names against the table, but not that each name is
        // visited. A visit left out here would compile, and that hook would be missing from the
        // check.
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19] =
            table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18); visit(m19);
    } else if constexpr (count == 19) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17); visit(m18);
    } else if constexpr (count == 18) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
        visit(m17);
    } else if constexpr (count == 17) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15); visit(m16);
    } else if constexpr (count == 16) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14); visit(m15);
    } else if constexpr (count == 15) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13); visit(m14);
    } else if constexpr (count == 14) {
        // A walk over DocumentServiceHooks of core/hooks.h comes here: it has 14 members, m0 being
        // BuildDocumentFileName and m13 GetCurrentDocumentCreator.
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12); visit(m13);
    } else if constexpr (count == 13) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11); visit(m12);
    } else if constexpr (count == 12) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10); visit(m11);
    } else if constexpr (count == 11) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9); visit(m10);
    } else if constexpr (count == 10) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
        visit(m9);
    } else if constexpr (count == 9) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7); visit(m8);
    } else if constexpr (count == 8) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6); visit(m7);
    } else if constexpr (count == 7) {
        auto& [m0, m1, m2, m3, m4, m5, m6] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5); visit(m6);
    } else if constexpr (count == 6) {
        // AccountingServiceHooks, with its six members, falls in this branch: m0 is
        // LoadNumProgrPNota and m5 SetCurrentJournalAccount.
        auto& [m0, m1, m2, m3, m4, m5] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4); visit(m5);
    } else if constexpr (count == 5) {
        auto& [m0, m1, m2, m3, m4] = table;
        visit(m0); visit(m1); visit(m2); visit(m3); visit(m4);
    } else if constexpr (count == 4) {
        auto& [m0, m1, m2, m3] = table;
        visit(m0); visit(m1); visit(m2); visit(m3);
    } else if constexpr (count == 3) {
        auto& [m0, m1, m2] = table;
        visit(m0); visit(m1); visit(m2);
    } else if constexpr (count == 2) {
        auto& [m0, m1] = table;
        visit(m0); visit(m1);
    } else if constexpr (count == 1) {
        // The smallest table allowed, such as ShellServiceHooks with its single hook. No final
        // else is needed, because the assertion above has already ruled out 0.
        auto& [m0] = table;
        visit(m0);
    }
}

// The hooks of the table that still hold their default ("Table().Hook"), and a member that holds
// nothing at all as "Table() member n". With quiet, every stand-in found runs quietly from now on.
template <typename Table>
QStringList HooksHoldingDefaults(Table& table, const char* tableName, bool quiet)
{
    QStringList found;
    int index = 0;
    // Inside the lambda decltype(member) is a reference type, which SignatureOf does not match, so
    // the reference is stripped first. The signature found this way names the one wrapper type
    // this slot can hold.
    ForEachHook(table, [&](auto& member) {
        using Signature = typename hook_detail::SignatureOf<std::remove_cvref_t<decltype(member)>>::type;
        // An empty slot has no wrapper to read a name from, so only its position can be told: an
        // empty third member is listed as number 2. It has to be tested by itself, since
        // target<>() also answers null for an empty slot, which would then go unlisted.
        if (!member)
            found << QString("%1 member %2").arg(tableName).arg(index);
        else if (auto* unset = member.template target<HookDefault<Signature>>()) {
            // target<>() answers null unless the slot holds exactly this wrapper type, so an
            // installed routine is passed over. The names are those given when the default was
            // set; tableName serves only the empty slots.
            found << QString("%1.%2").arg(unset->table, unset->hook);
            // The pointer leads into the slot, so the flag changes in place and the routine stays.
            // A copy of the slot taken earlier keeps its own flag. The wrapper is still there, so
            // later checks go on listing the hook; setting its default again with SetHookDefault
            // makes it report again.
            if (quiet)
                unset->base = true;
        }
        // Counts the members with an installed routine too, so that the number stays the position
        // in the table.
        ++index;
    });
    return found;
}

// Registers a hook table at static initialisation:
// `const HookTableRegistration registerShellServices("ShellServices()", ShellServices);`.
struct HookTableRegistration {
    // Takes the function that returns the table, not the table itself. Nothing calls it here, so
    // registering does not touch the table during static initialisation; Table is deduced from the
    // function's return type.
    template <typename Table>
    HookTableRegistration(const char* tableName, Table& (*accessor)())
    {
        // The lambda hides the table's type behind one signature, so different tables fit in one
        // list. The table is fetched anew at each walk. The name is captured as a pointer and must
        // last as long as walks can run. Entries are not taken out again: two registrations of one
        // table are walked and counted twice.
        Register([tableName, accessor](bool quiet) { return HooksHoldingDefaults(accessor(), tableName, quiet); });
    }

private:
    // The constructor is a template and is instantiated in many source files; this plain function
    // leads them all to the single list kept in core/hook_defaults.cpp.
    static void Register(std::function<QStringList(bool quiet)> walk);
};

// Every registered table's hooks that still hold their default.
QStringList HooksHoldingTheirDefault();
// How many tables registered.
int RegisteredHookTableCount();
// For a test that runs every command of a form (a command sweep) without the owners above: the
// stand-ins run quietly until the next state reset.
void QuietHookStandIns();

}  // namespace zel
