#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace autoprov {

// A callable handed down for the length of one call, without the heap and
// the type-erasure machinery of std::function: the callee uses it and
// never keeps it. A function or a lambda (or any object with a call
// operator) converts to it.
template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
  FunctionRef(F&& callable) {  // NOLINT(google-explicit-constructor): converts as to std::function
    using Callable = std::decay_t<F>;
    if constexpr (std::is_pointer_v<Callable> && std::is_function_v<std::remove_pointer_t<Callable>>) {
      target_.function = reinterpret_cast<void (*)()>(static_cast<Callable>(callable));
      call_ = [](Target target, Args... args) -> R {
        return reinterpret_cast<Callable>(target.function)(std::forward<Args>(args)...);
      };
    } else {
      target_.object = const_cast<void*>(static_cast<const void*>(std::addressof(callable)));
      call_ = [](Target target, Args... args) -> R {
        return (*static_cast<std::remove_reference_t<F>*>(target.object))(std::forward<Args>(args)...);
      };
    }
  }

  R operator()(Args... args) const { return call_(target_, std::forward<Args>(args)...); }

 private:
  union Target {
    void* object;
    void (*function)();
  };
  Target target_{};
  R (*call_)(Target, Args...) = nullptr;
};

}  // namespace autoprov
