// The Android plug-in: static Java methods of the named class, called through JNI on the game's
// thread. Built for Android only.
#include <SDL.h>
#include <jni.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/notify/notification_plugin.h"

namespace tv::notify {

namespace {

// The app's own class loader: FindClass on a native thread sees only the system's classes.
jclass LoadClass(JNIEnv* env, std::string_view className) {
  // SDL hands the activity over as a local reference, which this function has to delete.
  jobject activity = static_cast<jobject>(SDL_AndroidGetActivity());
  if (!activity) return nullptr;
  jclass activityClass = env->GetObjectClass(activity);
  jmethodID getLoader = env->GetMethodID(activityClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
  jobject loader = env->CallObjectMethod(activity, getLoader);
  jclass loaderClass = env->GetObjectClass(loader);
  jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  // NewStringUTF needs a terminated string, which a string_view does not promise, hence the copy.
  jstring name = env->NewStringUTF(std::string(className).c_str());
  auto* cls = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
  // A native thread that does not return to Java keeps its local references, so each is deleted by
  // hand. JNI allows DeleteLocalRef while an exception is pending, so this can come before the
  // check.
  env->DeleteLocalRef(name);
  env->DeleteLocalRef(loaderClass);
  env->DeleteLocalRef(loader);
  env->DeleteLocalRef(activityClass);
  env->DeleteLocalRef(activity);
  // loadClass reports an unknown class by throwing. The exception must be cleared, since most JNI
  // calls are not allowed while one is pending.
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return nullptr;
  }
  return cls;
}

class AndroidNotifications final : public NotificationPlugin {
 public:
  void CallStatic(std::string_view className, std::string_view method, std::span<const PluginArg> args) override {
    // A JNIEnv belongs to one thread, so it is asked for on each call and not kept.
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    if (!env) return;
    jclass cls = LoadClass(env, className);
    if (!cls) {
      std::fprintf(stderr, "notifications: no class %.*s\n", static_cast<int>(className.size()), className.data());
      return;
    }
    // The JNI signature grows with the argument types: one int32_t gives "(I)V", and an int32_t,
    // an int64_t and a string give "(IJLjava/lang/String;)V". The variant's type therefore selects
    // the Java overload; an int32_t passed where Java declares a long finds no method.
    std::string signature = "(";
    std::vector<jvalue> values(args.size());
    std::vector<jstring> strings;
    for (size_t i = 0; i < args.size(); ++i) {
      if (const auto* v = std::get_if<int32_t>(&args[i])) {
        signature += "I";
        values[i].i = *v;
      } else if (const auto* l = std::get_if<int64_t>(&args[i])) {
        signature += "J";
        values[i].j = *l;
      } else {
        signature += "Ljava/lang/String;";
        jstring s = env->NewStringUTF(std::get<std::string>(args[i]).c_str());
        strings.push_back(s);
        values[i].l = s;
      }
    }
    signature += ")V";
    jmethodID m = env->GetStaticMethodID(cls, std::string(method).c_str(), signature.c_str());
    if (m) env->CallStaticVoidMethodA(cls, m, values.data());
    // Covers two failures: GetStaticMethodID returns null with an exception pending when no method
    // matches, and the Java method itself may throw.
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
      std::fprintf(stderr, "notifications: %.*s failed\n", static_cast<int>(method.size()), method.data());
    }
    for (jstring s : strings) env->DeleteLocalRef(s);
    env->DeleteLocalRef(cls);
  }
};

}  // namespace

std::unique_ptr<NotificationPlugin> MakeAndroidNotifications() { return std::make_unique<AndroidNotifications>(); }

}  // namespace tv::notify
