// Keeps the JVM alive while `java -splash:PICTURE` shows the picture.
public class Splash {
  public static void main(String[] args) throws InterruptedException {
    Thread.sleep(60000);
  }
}
